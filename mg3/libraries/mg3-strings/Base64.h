#pragma once

#include <cstddef>

#include <wx/string.h>

//! Standard Base64 with "=" padding and no line breaks.
namespace Base64 {

wxString Encode(const void* data, int length);

//! The number of bytes `text` decodes to, or 0 when it is not well-formed Base64.
size_t DecodedSize(const wxString& text);

//! Writes at most `capacity` bytes and returns how many. Text that is empty, whose length is not
//! a multiple of 4, that holds a character outside the alphabet or misplaced padding, or that
//! would not fit, writes nothing and gives 0.
int Decode(const wxString& text, void* out, size_t capacity);

} // namespace Base64
