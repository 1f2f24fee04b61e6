#include "Matrix.h"

#include <wx/debug.h>

#include <algorithm>
#include <cmath>
#include <utility>

Vector::Vector() = default;

Vector::Vector(unsigned len, const double* data)
    : mN { len }
    , mData { new double[len] }
{
    if (data)
        std::copy(data, data + len, mData.get());
    else
        std::fill(mData.get(), mData.get() + len, 0.0);
}

Vector::Vector(unsigned len, const float* data)
    : mN { len }
    , mData { new double[len] }
{
    if (data)
        std::copy(data, data + len, mData.get());
    else
        std::fill(mData.get(), mData.get() + len, 0.0);
}

Vector::Vector(const Vector& other)
    : Vector { other.mN, other.mData.get() }
{ }

Vector::~Vector() = default;

Vector& Vector::operator=(const Vector& other)
{
    wxASSERT(Len() == other.Len());
    std::copy(other.mData.get(), other.mData.get() + std::min(mN, other.mN), mData.get());
    return *this;
}

void Vector::Reset(unsigned len)
{
    Vector { len }.Swap(*this);
}

void Vector::Swap(Vector& that)
{
    std::swap(mN, that.mN);
    mData.swap(that.mData);
}

double Vector::Sum() const
{
    double sum = 0;
    for (unsigned i = 0; i < mN; ++i)
        sum += mData[i];
    return sum;
}

Matrix::Matrix(unsigned rows, unsigned cols, double** data)
    : mRows { rows }
    , mCols { cols }
    , mRowVec { new Vector[rows] }
{
    for (unsigned i = 0; i < rows; ++i)
        mRowVec[i].Reset(cols);
    if (data)
        for (unsigned i = 0; i < rows; ++i)
            for (unsigned j = 0; j < cols; ++j)
                mRowVec[i][j] = data[i][j];
}

Matrix::Matrix(const Matrix& other)
    : mRows { 0 }
    , mCols { 0 }
{
    CopyFrom(other);
}

Matrix::~Matrix() = default;

Matrix& Matrix::operator=(const Matrix& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

void Matrix::CopyFrom(const Matrix& other)
{
    std::unique_ptr<Vector[]> rows { new Vector[other.mRows] };
    for (unsigned i = 0; i < other.mRows; ++i) {
        rows[i].Reset(other.mRowVec[i].Len());
        rows[i] = other.mRowVec[i];
    }
    mRowVec = std::move(rows);
    mRows = other.mRows;
    mCols = other.mCols;
}

void Matrix::SwapRows(unsigned i, unsigned j)
{
    mRowVec[i].Swap(mRowVec[j]);
}

Matrix MakeIdentity(unsigned N)
{
    Matrix M(N, N);
    for (unsigned i = 0; i < N; ++i)
        M[i][i] = 1.0;
    return M;
}

Matrix Transpose(const Matrix& other)
{
    Matrix M(other.Cols(), other.Rows());
    for (unsigned i = 0; i < other.Rows(); ++i)
        for (unsigned j = 0; j < other.Cols(); ++j)
            M[j][i] = other[i][j];
    return M;
}

namespace {
template<typename Combine>
Vector CombineVectors(const Vector& left, const Vector& right, Combine combine)
{
    Vector v(left.Len());
    const unsigned n = std::min(left.Len(), right.Len());
    for (unsigned i = 0; i < n; ++i)
        v[i] = combine(left[i], right[i]);
    return v;
}

template<typename Combine>
Matrix CombineMatrices(const Matrix& left, const Matrix& right, Combine combine)
{
    Matrix M(left.Rows(), left.Cols());
    const unsigned rows = std::min(left.Rows(), right.Rows());
    const unsigned cols = std::min(left.Cols(), right.Cols());
    for (unsigned i = 0; i < rows; ++i)
        for (unsigned j = 0; j < cols; ++j)
            M[i][j] = combine(left[i][j], right[i][j]);
    return M;
}
} // namespace

Vector operator+(const Vector& left, const Vector& right)
{
    wxASSERT(left.Len() == right.Len());
    return CombineVectors(left, right, [](double a, double b) { return a + b; });
}

Vector operator-(const Vector& left, const Vector& right)
{
    wxASSERT(left.Len() == right.Len());
    return CombineVectors(left, right, [](double a, double b) { return a - b; });
}

Vector operator*(const Vector& left, const Vector& right)
{
    wxASSERT(left.Len() == right.Len());
    return CombineVectors(left, right, [](double a, double b) { return a * b; });
}

Vector operator*(const Vector& left, double right)
{
    Vector v(left.Len());
    for (unsigned i = 0; i < left.Len(); ++i)
        v[i] = left[i] * right;
    return v;
}

Vector SubVector(const Vector& other, unsigned start, unsigned len)
{
    Vector v(len);
    for (unsigned i = 0; i < len && start + i < other.Len(); ++i)
        v[i] = other[start + i];
    return v;
}

Vector ConcatenateVectors(const Vector& left, const Vector& right)
{
    Vector v(left.Len() + right.Len());
    for (unsigned i = 0; i < left.Len(); ++i)
        v[i] = left[i];
    for (unsigned i = 0; i < right.Len(); ++i)
        v[left.Len() + i] = right[i];
    return v;
}

Vector operator*(const Vector& left, const Matrix& right)
{
    wxASSERT(left.Len() == right.Rows());
    Vector v(right.Cols());
    const unsigned n = std::min(left.Len(), right.Rows());
    for (unsigned i = 0; i < right.Cols(); ++i) {
        double sum = 0;
        for (unsigned j = 0; j < n; ++j)
            sum += left[j] * right[j][i];
        v[i] = sum;
    }
    return v;
}

Vector operator*(const Matrix& left, const Vector& right)
{
    wxASSERT(left.Cols() == right.Len());
    Vector v(left.Rows());
    const unsigned n = std::min(left.Cols(), right.Len());
    for (unsigned i = 0; i < left.Rows(); ++i) {
        double sum = 0;
        for (unsigned j = 0; j < n; ++j)
            sum += left[i][j] * right[j];
        v[i] = sum;
    }
    return v;
}

Matrix operator+(const Matrix& left, const Matrix& right)
{
    wxASSERT(left.Rows() == right.Rows());
    wxASSERT(left.Cols() == right.Cols());
    return CombineMatrices(left, right, [](double a, double b) { return a + b; });
}

Matrix operator*(const Matrix& left, double right)
{
    Matrix M(left.Rows(), left.Cols());
    for (unsigned i = 0; i < left.Rows(); ++i)
        for (unsigned j = 0; j < left.Cols(); ++j)
            M[i][j] = left[i][j] * right;
    return M;
}

Matrix ScalarMultiply(const Matrix& left, const Matrix& right)
{
    wxASSERT(left.Rows() == right.Rows());
    wxASSERT(left.Cols() == right.Cols());
    return CombineMatrices(left, right, [](double a, double b) { return a * b; });
}

Matrix MatrixMultiply(const Matrix& left, const Matrix& right)
{
    wxASSERT(left.Cols() == right.Rows());
    Matrix M(left.Rows(), right.Cols());
    const unsigned n = std::min(left.Cols(), right.Rows());
    for (unsigned i = 0; i < left.Rows(); ++i)
        for (unsigned j = 0; j < right.Cols(); ++j) {
            double sum = 0;
            for (unsigned k = 0; k < n; ++k)
                sum += left[i][k] * right[k][j];
            M[i][j] = sum;
        }
    return M;
}

Matrix SubMatrix(const Matrix& input, unsigned startRow, unsigned numRows, unsigned startCol, unsigned numCols)
{
    Matrix M(numRows, numCols);
    for (unsigned i = 0; i < numRows && startRow + i < input.Rows(); ++i)
        for (unsigned j = 0; j < numCols && startCol + j < input.Cols(); ++j)
            M[i][j] = input[startRow + i][startCol + j];
    return M;
}

Matrix MatrixConcatenateCols(const Matrix& left, const Matrix& right)
{
    wxASSERT(left.Rows() == right.Rows());
    Matrix M(left.Rows(), left.Cols() + right.Cols());
    for (unsigned i = 0; i < left.Rows(); ++i) {
        for (unsigned j = 0; j < left.Cols(); ++j)
            M[i][j] = left[i][j];
        if (i < right.Rows())
            for (unsigned j = 0; j < right.Cols(); ++j)
                M[i][left.Cols() + j] = right[i][j];
    }
    return M;
}

bool InvertMatrix(const Matrix& input, Matrix& Minv)
{
    wxASSERT(input.Rows() == input.Cols());
    const unsigned N = input.Rows();
    Minv = MakeIdentity(N);
    if (input.Rows() != input.Cols())
        return false;
    Matrix M = input;

    for (unsigned i = 0; i < N; ++i) {
        // Partial pivoting: the largest magnitude, the first on ties
        unsigned pivot = i;
        double largest = std::fabs(M[i][i]);
        for (unsigned j = i + 1; j < N; ++j)
            if (std::fabs(M[j][i]) > largest) {
                largest = std::fabs(M[j][i]);
                pivot = j;
            }
        if (largest == 0)
            return false;
        if (pivot != i) {
            M.SwapRows(i, pivot);
            Minv.SwapRows(i, pivot);
        }

        const double factor = 1.0 / M[i][i];
        for (unsigned j = 0; j < N; ++j) {
            M[i][j] *= factor;
            Minv[i][j] *= factor;
        }

        for (unsigned j = 0; j < N; ++j) {
            if (j == i || M[j][i] == 0)
                continue;
            const double g = M[j][i];
            for (unsigned k = 0; k < N; ++k) {
                M[j][k] -= g * M[i][k];
                Minv[j][k] -= g * Minv[i][k];
            }
        }
    }
    return true;
}
