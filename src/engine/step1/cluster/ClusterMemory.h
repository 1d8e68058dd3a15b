#pragma once

// Allocation helpers of the clustering library. Vectors are zero-filled arrays; a matrix of r
// rows and c columns is an array of r row pointers into one zero-filled block of r * c
// elements. A failed allocation throws std::bad_alloc (so that an engine run can roll back
// instead of ending the process); so does a negative or overflowing size.

namespace Tavno::Cluster {

void* G_malloc(int size);
void* G_calloc(int count, int size);
// A null pointer allocates anew.
void* G_realloc(void* pointer, int size);
void G_dealloc(void* pointer);

double* G_alloc_vector(int n);
int* G_alloc_ivector(int n);
double** G_alloc_matrix(int rows, int cols);
int** G_alloc_imatrix(int rows, int cols);
// Each ignores null.
void G_free_vector(double* v);
void G_free_ivector(int* v);
void G_free_matrix(double** m);
// G_free_matrix of a matrix of rows and cols as allocated, its whole pages first given back to
// the system a piece at a time. A single free of a block of hundreds of megabytes holds the
// process's address-space lock while the pages are cleared; every thread that meanwhile grows
// its heap or maps fresh memory waits for it, and those that fault behind them too.
void G_free_matrix_paged(double** m, int rows, int cols);
void G_free_imatrix(int** m);

} // namespace Tavno::Cluster
