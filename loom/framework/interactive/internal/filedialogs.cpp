// The file and folder choices of the interactive service: the queries they send to the file,
// folder and folder-list dialogs, and how the answers become local paths.
#include "interactive.h"

#include <algorithm>
#include <cctype>

#include <QUrl>

#include "brio/logger/log.h"

using brio::async::Promise;

namespace loom::interactive {
namespace {
const Uri SELECT_FILE_URI(std::string("loom://interactive/selectfile"));
const Uri SELECT_DIR_URI(std::string("loom://interactive/selectdir"));
const Uri SELECT_DIRS_URI(std::string("loom://interactive/selectmultipledirectories"));

// The platform file dialog's modes and the option bits that matter here.
enum FileMode : int {
    OpenFile = 0,
    OpenFiles = 1,
    SaveFile = 2,
};
constexpr int DONT_CONFIRM_OVERWRITE = 0x4;
constexpr int CASE_INSENSITIVE_FILTERS = 0x20;

bool isLetter(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

// "Text file (*.txt)" -> "Text file (*.[tT][xX][tT])". Bracket expressions stay as they are; a "["
// without a closing "]" is a character of its own.
std::string caseInsensitiveFilter(const std::string& filter)
{
    const size_t open = filter.rfind('(');
    if (filter.empty() || filter.back() != ')' || open == std::string::npos) {
        return filter;
    }
    const std::string description = filter.substr(0, open);
    const std::string patternText = filter.substr(open + 1, filter.size() - open - 2);

    std::vector<std::string> patterns;
    std::string current;
    for (char c : patternText) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            if (!current.empty()) {
                patterns.push_back(current);
                current.clear();
            }
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty()) {
        patterns.push_back(current);
    }

    std::string joined;
    for (const std::string& pattern : patterns) {
        std::vector<std::string> atoms;
        for (size_t i = 0; i < pattern.size();) {
            const size_t close = pattern[i] == '[' ? pattern.find(']', i + 1) : std::string::npos;
            const size_t length = close != std::string::npos ? close - i + 1 : 1;
            atoms.push_back(pattern.substr(i, length));
            i += length;
        }
        const bool hasLetter = std::any_of(
            atoms.begin(), atoms.end(), [](const std::string& atom) { return atom.size() == 1 && isLetter(atom[0]); });
        std::string rewritten;
        for (const std::string& atom : atoms) {
            if (hasLetter && atom.size() == 1 && isLetter(atom[0])) {
                const auto c = static_cast<unsigned char>(atom[0]);
                rewritten += '[';
                rewritten += static_cast<char>(std::tolower(c));
                rewritten += static_cast<char>(std::toupper(c));
                rewritten += ']';
            } else {
                rewritten += atom;
            }
        }
        if (!joined.empty()) {
            joined += ' ';
        }
        joined += rewritten;
    }
    return description + "(" + joined + ")";
}

std::string localFileUrlText(const io::path_t& path)
{
    return QUrl::fromLocalFile(path.asQString()).toString().toStdString();
}

UriQuery fileDialogQuery(
    int mode, const std::string& title, const io::path_t& path, const std::vector<std::string>& filters, int options)
{
    UriQuery query(SELECT_FILE_URI);
    query.putParam("title", Val(title));
    const bool anyCase = mode < SaveFile && (options & CASE_INSENSITIVE_FILTERS);
    ValList nameFilters;
    for (const std::string& filter : filters) {
        nameFilters.push_back(Val(anyCase ? caseInsensitiveFilter(filter) : filter));
    }
    query.putParam("nameFilters", Val(nameFilters));
    query.putParam("fileMode", Val(mode));
    query.putParam("options", Val(options));
    if (mode == SaveFile) {
        query.putParam("currentFile", Val(localFileUrlText(path)));
    } else {
        query.putParam("selectExisting", Val(true));
        query.putParam("folder", Val(localFileUrlText(path)));
    }
    return query;
}

// A dialog answers with a URL (or a plain path). Only a file on this machine makes a path: anything
// else (a web address, a file URL naming another host) gives none.
io::path_t pathFromAnswer(const Val& value)
{
    const QString text = QString::fromStdString(value.toString());
    QUrl url = QUrl::fromUserInput(text, QString());
    const bool local = url.isLocalFile() && (url.host().isEmpty() || url.host() == u"localhost");
    if (!local) {
        if (!text.isEmpty()) {
            LOGW() << "not a local file, ignored: " << text.toStdString();
        }
        return io::path_t();
    }
    // "localhost" names this machine; left in, it would read as a network share.
    url.setHost(QString());
    return io::path_t(url.toLocalFile());
}
} // namespace

Promise<io::path_t> Interactive::selectOpeningFile(
    const std::string& title, const io::path_t& dir, const std::vector<std::string>& filters)
{
    Promise<Val> dialog = open(fileDialogQuery(OpenFile, title, dir, filters, 0));
    return Promise<io::path_t>(
        [this, dialog](Promise<io::path_t>::Resolve resolve, Promise<io::path_t>::Reject reject) mutable {
            // A dialog that failed at once has its rejection kept, so it reaches us here and then,
            // kept again, whoever subscribes to our promise after this returns.
            dialog.onResolve(this, [resolve](const Val& value) { resolve(pathFromAnswer(value)); });
            dialog.onReject(this, [reject](int code, const std::string& text) { reject(code, text); });
            return Promise<io::path_t>::Result();
        },
        brio::async::PromiseType::Immediate);
}

io::path_t Interactive::selectOpeningFileSync(
    const std::string& title, const io::path_t& dir, const std::vector<std::string>& filters, int options)
{
    const RetVal<Val> answer = openSync(fileDialogQuery(OpenFile, title, dir, filters, options));
    return answer.ret.success() ? pathFromAnswer(answer.val) : io::path_t();
}

io::paths_t Interactive::selectOpeningFilesSync(
    const std::string& title, const io::path_t& dir, const std::vector<std::string>& filters, int options)
{
    LOGW() << "Not supported!!";
    const io::path_t path = selectOpeningFileSync(title, dir, filters, options);
    return path.empty() ? io::paths_t() : io::paths_t { path };
}

io::path_t Interactive::selectSavingFileSync(
    const std::string& title, const io::path_t& path, const std::vector<std::string>& filters, bool confirmOverwrite)
{
    const int options = confirmOverwrite ? 0 : DONT_CONFIRM_OVERWRITE;
    const RetVal<Val> answer = openSync(fileDialogQuery(SaveFile, title, path, filters, options));
    return answer.ret.success() ? pathFromAnswer(answer.val) : io::path_t();
}

io::path_t Interactive::selectDirectory(const std::string& title, const io::path_t& dir)
{
    UriQuery query(SELECT_DIR_URI);
    query.putParam("title", Val(title));
    query.putParam("folder", Val(QUrl::fromLocalFile(dir.asQString()).toLocalFile().toStdString()));
    const RetVal<Val> answer = openSync(query);
    return answer.ret.success() ? pathFromAnswer(answer.val) : io::path_t();
}

io::paths_t Interactive::selectMultipleDirectories(
    const std::string& title, const io::path_t& dir, const io::paths_t& selectedDirectories)
{
    UriQuery query(SELECT_DIRS_URI);
    query.putParam("title", Val(title));
    query.putParam("selectedDirectories", Val(io::pathsToString(selectedDirectories, ";")));
    query.putParam("startDir", Val(dir.toStdString()));
    const RetVal<Val> answer = openSync(query);
    if (!answer.ret.success()) {
        return selectedDirectories;
    }
    io::paths_t paths;
    const std::string text = answer.val.toString();
    size_t from = 0;
    while (from <= text.size()) {
        const size_t to = std::min(text.find(';', from), text.size());
        if (to > from) {
            paths.emplace_back(text.substr(from, to - from));
        }
        from = to + 1;
    }
    return paths;
}
} // namespace loom::interactive
