#pragma once

#include <cstdio>

// Signature sets of Gaussian mixtures: plain records with explicit start and end functions.
// A set holds classes over the same number of bands; a class holds Gaussian subclasses and,
// while it is fitted, its samples and their memberships. Allocation failures throw
// std::bad_alloc and leave every record in a state that the end functions can free.

namespace Tavno::Cluster {

// One Gaussian subclass.
struct SubSig {
    double weight;   // sum of the memberships (effective sample count)
    double pi;       // mixing proportion
    double* means;   // nbands
    double** covar;  // nbands x nbands
    double** inverse;
    double constant; // -0.5 ln det(covar) - (nbands / 2) ln(6.283185308)
    int used;
};

// One class.
struct ClassSig {
    long classnum;
    char* title;
    int used;
    int classtype;
    int subclassCount;
    SubSig* subSigs;
    // Class data, present only while fitting.
    int sampleCount;
    double** samples;     // sampleCount x nbands
    double** memberships; // sampleCount x subclass count at allocation
    // Subclass slots whose vectors are allocated; subclassCount <= subclassCapacity. A
    // subclass removed (or merged away) keeps its slot until the class is removed.
    int subclassCapacity;
    // Columns of the membership matrix.
    int membershipColumns;
};

struct SigSet {
    int nbands;
    int classCount;
    char* title;
    ClassSig* classes;
};

void I_InitSigSet(SigSet* s);
void I_SigSetNBands(SigSet* s, int n);
void I_SetSigTitle(SigSet* s, const char* title);
// The title, or "" when there is none.
const char* I_GetSigTitle(const SigSet* s);
void I_SetClassTitle(ClassSig* c, const char* title);
const char* I_GetClassTitle(const ClassSig* c);
// Appends a class (number 0, used 1, type 1, no subclass, no data). The pointer stays valid
// only until the next class is appended.
ClassSig* I_NewClassSig(SigSet* s);
// Appends a subclass of weight, pi and constant 0, used 1, zero vectors of the set's bands.
SubSig* I_NewSubSig(SigSet* s, ClassSig* c);
// Allocates n samples of nbands and n memberships per current subclass.
ClassSig* I_AllocClassData(SigSet* s, ClassSig* c, int n);
void I_DeallocClassData(SigSet* s, ClassSig* c);
// The class's samples and memberships handed to the caller, who frees both with G_free_matrix
// (or G_free_matrix_paged, the samples with the set's bands as columns); the class is left as
// I_DeallocClassData leaves it.
struct ClassData {
    double** samples;
    double** memberships;
    int sampleCount;       // rows of both
    int membershipColumns;
};
ClassData I_TakeClassData(ClassSig* c);
void I_RemoveSubSig(SigSet* s, ClassSig* c);
void I_RemoveClassSig(SigSet* s);
void I_TermSigSet(SigSet* s);
// Classes whose used flag is set.
int I_SigSetNClasses(const SigSet* s);

// Copies the subclass values (weight, pi, constant, used, means, covar, inverse) of nbands.
void I_CopySubSig(SubSig* to, const SubSig* from, int nbands);
// Makes the class hold at least n allocated subclass slots of nbands (the count is unchanged).
void I_ReserveSubSigs(ClassSig* c, int n, int nbands);
// Frees the subclass slots of a class.
void I_FreeSubSigs(ClassSig* c);

// Text form (see the writer). Reading clears the set first and returns 0 at the end of the
// input, or -1 for a set that cannot be read (bad band count or numbers, too many records);
// what was read stays in the set and can be freed with I_TermSigSet.
void I_WriteSigSet(std::FILE* stream, const SigSet* s);
int I_ReadSigSet(std::FILE* stream, SigSet* s);

} // namespace Tavno::Cluster
