#include "engine/step1/cluster/SigSet.h"

#include "core/base/CLocaleScope.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace Tavno::Cluster {

namespace {

// Limits of the reader: a file must not make it allocate without bound.
constexpr int kMaxBands = 64;
constexpr int kMaxClasses = 4096;
constexpr int kMaxSubclasses = 4096; // over the whole set
constexpr std::size_t kMaxWord = 255;

bool isBlank(int ch)
{
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\v' || ch == '\f';
}

// The next whitespace-separated word, at most 255 characters (a longer run is cut into
// several words). False at the end of the input.
bool nextWord(std::FILE* f, std::string& word)
{
    word.clear();
    int ch;
    do {
        ch = std::getc(f);
    } while (ch != EOF && isBlank(ch));
    if (ch == EOF)
        return false;
    while (ch != EOF && !isBlank(ch)) {
        word.push_back(char(ch));
        if (word.size() == kMaxWord)
            return true;
        ch = std::getc(f);
    }
    if (ch != EOF)
        std::ungetc(ch, f);
    return true;
}

// The rest of the line after the blank that follows a keyword; at most 255 characters are
// kept, the rest of a longer line is skipped.
std::string restOfLine(std::FILE* f)
{
    std::string text;
    int ch = std::getc(f);
    if (ch == ' ' || ch == '\t')
        ch = std::getc(f);
    while (ch != EOF && ch != '\n') {
        if (text.size() < kMaxWord)
            text.push_back(char(ch));
        ch = std::getc(f);
    }
    return text;
}

bool readDouble(std::FILE* f, double& v)
{
    std::string w;
    if (!nextWord(f, w))
        return false;
    char* end = nullptr;
    v = std::strtod(w.c_str(), &end);
    return end && *end == '\0' && end != w.c_str();
}

bool readLong(std::FILE* f, long& v)
{
    std::string w;
    if (!nextWord(f, w))
        return false;
    char* end = nullptr;
    errno = 0;
    v = std::strtol(w.c_str(), &end, 10);
    return errno == 0 && end && *end == '\0' && end != w.c_str();
}

bool readInt(std::FILE* f, int& v)
{
    long l = 0;
    if (!readLong(f, l) || l < -2147483647L - 1 || l > 2147483647L)
        return false;
    v = int(l);
    return true;
}

// Reads a subclass body up to "endsubclass:". 1: done; 0: end of input; -1: bad input.
int readSubclass(std::FILE* f, const SigSet* s, SubSig* sub)
{
    std::string w;
    while (nextWord(f, w)) {
        if (w == "endsubclass:")
            return 1;
        if (w == "pi:") {
            if (!readDouble(f, sub->pi))
                return -1;
        } else if (w == "means:") {
            for (int i = 0; i < s->nbands; ++i)
                if (!readDouble(f, sub->means[i]))
                    return -1;
        } else if (w == "covar:") {
            for (int i = 0; i < s->nbands; ++i)
                for (int j = 0; j < s->nbands; ++j)
                    if (!readDouble(f, sub->covar[i][j]))
                        return -1;
        }
    }
    return 0;
}

int readClass(std::FILE* f, SigSet* s, int& subclasses)
{
    std::string w;
    const int index = s->classCount - 1;
    while (nextWord(f, w)) {
        ClassSig* c = &s->classes[index];
        if (w == "endclass:")
            return 1;
        if (w == "classnum:") {
            if (!readLong(f, c->classnum))
                return -1;
        } else if (w == "classtype:") {
            if (!readInt(f, c->classtype))
                return -1;
        } else if (w == "classtitle:") {
            I_SetClassTitle(c, restOfLine(f).c_str());
        } else if (w == "subclass:") {
            if (++subclasses > kMaxSubclasses)
                return -1;
            SubSig* sub = I_NewSubSig(s, c);
            const int r = readSubclass(f, s, sub);
            if (r <= 0)
                return r;
        }
    }
    return 0;
}

} // namespace

void I_WriteSigSet(std::FILE* f, const SigSet* s)
{
    // %g writes "0.5" under every system locale, the form the reader takes.
    const CLocaleScope cNumbers;
    std::fprintf(f, "title: %s\n", I_GetSigTitle(s));
    std::fprintf(f, "nbands: %d\n", s->nbands);
    for (int i = 0; i < s->classCount; ++i) {
        const ClassSig* c = &s->classes[i];
        if (!c->used)
            continue;
        std::fprintf(f, "class:\n");
        std::fprintf(f, " classnum: %ld\n", c->classnum);
        std::fprintf(f, " classtitle: %s\n", I_GetClassTitle(c));
        std::fprintf(f, " classtype: %d\n", c->classtype);
        for (int k = 0; k < c->subclassCount; ++k) {
            const SubSig* sub = &c->subSigs[k];
            std::fprintf(f, " subclass:\n");
            std::fprintf(f, "  pi: %g\n", sub->pi);
            std::fprintf(f, "  means:");
            for (int b = 0; b < s->nbands; ++b)
                std::fprintf(f, " %g", sub->means[b]);
            std::fprintf(f, "\n");
            std::fprintf(f, "  covar:\n");
            for (int b1 = 0; b1 < s->nbands; ++b1) {
                std::fprintf(f, "   ");
                for (int b2 = 0; b2 < s->nbands; ++b2)
                    std::fprintf(f, " %g", sub->covar[b1][b2]);
                std::fprintf(f, "\n");
            }
            std::fprintf(f, " endsubclass:\n");
        }
        std::fprintf(f, "endclass:\n");
    }
}

int I_ReadSigSet(std::FILE* f, SigSet* s)
{
    // strtod reads the full stop of the written form under every system locale.
    const CLocaleScope cNumbers;
    I_InitSigSet(s);
    std::string w;
    int subclasses = 0;
    while (nextWord(f, w)) {
        if (w == "title:") {
            I_SetSigTitle(s, restOfLine(f).c_str());
        } else if (w == "nbands:") {
            int n = 0;
            // The band count sizes every vector: it may be given once, before any class.
            if (!readInt(f, n) || n < 0 || n > kMaxBands || s->classCount > 0)
                return -1;
            I_SigSetNBands(s, n);
        } else if (w == "class:") {
            if (s->classCount >= kMaxClasses)
                return -1;
            I_NewClassSig(s);
            const int r = readClass(f, s, subclasses);
            if (r < 0)
                return -1;
            if (r == 0)
                return 0;
        }
    }
    return 0;
}

} // namespace Tavno::Cluster
