#pragma once

#include <memory>

//! A dense vector of doubles; copying copies every element
class Vector
{
public:
    Vector();
    Vector(const Vector& copyFrom);
    //! Zero-filled when data is null
    Vector(unsigned len, const double* data = nullptr);
    //! The floats widened to double; zero-filled when data is null
    Vector(unsigned len, const float* data);
    ~Vector();

    //! The lengths must be equal
    Vector& operator=(const Vector& other);

    double& operator[](unsigned i) { return mData[i]; }
    double operator[](unsigned i) const { return mData[i]; }
    unsigned Len() const { return mN; }

    void Reset(unsigned len);
    void Swap(Vector& that);
    double Sum() const;

private:
    unsigned mN { 0 };
    std::unique_ptr<double[]> mData;
};

//! A dense matrix of doubles, held as rows; copying copies every element
class Matrix
{
public:
    Matrix(const Matrix& copyFrom);
    //! Zero-filled when data is null, else data[r][c] copied
    Matrix(unsigned rows, unsigned cols, double** data = nullptr);
    ~Matrix();

    //! Takes the source's dimensions and elements
    Matrix& operator=(const Matrix& other);

    Vector& operator[](unsigned i) { return mRowVec[i]; }
    const Vector& operator[](unsigned i) const { return mRowVec[i]; }
    unsigned Rows() const { return mRows; }
    unsigned Cols() const { return mCols; }

    //! Exchanges two rows without copying their elements
    void SwapRows(unsigned i, unsigned j);

private:
    void CopyFrom(const Matrix& other);

    unsigned mRows;
    unsigned mCols;
    std::unique_ptr<Vector[]> mRowVec;
};

// Operations on operands of mismatched dimensions report a failed check and return a zero result
// of the size they would have had, reading and writing nothing outside the operands.

bool InvertMatrix(const Matrix& input, Matrix& Minv);

Matrix Transpose(const Matrix& M);

Matrix MakeIdentity(unsigned N);

Vector operator+(const Vector& left, const Vector& right);
Vector operator-(const Vector& left, const Vector& right);
//! Element by element
Vector operator*(const Vector& left, const Vector& right);
Vector operator*(const Vector& left, double right);

Vector SubVector(const Vector& other, unsigned start, unsigned len);
Vector ConcatenateVectors(const Vector& left, const Vector& right);

Vector operator*(const Vector& left, const Matrix& right);
Vector operator*(const Matrix& left, const Vector& right);

Matrix operator+(const Matrix& left, const Matrix& right);
Matrix operator*(const Matrix& left, double right);

//! Element by element, not the matrix product
Matrix ScalarMultiply(const Matrix& left, const Matrix& right);
Matrix MatrixMultiply(const Matrix& left, const Matrix& right);

Matrix SubMatrix(const Matrix& M, unsigned startRow, unsigned numRows, unsigned startCol, unsigned numCols);

Matrix MatrixConcatenateCols(const Matrix& left, const Matrix& right);
