#pragma once

#include <QByteArray>

#include <boost/shared_ptr.hpp>

class QIODevice;

namespace Tavno::Document::FileFormat {

namespace Codecs {
class BaseCodec;
}

// A byte-order-aware reader and writer over a device that the caller opens before and closes
// after the stream's lifetime; the stream never closes, deletes or reopens it. Multi-byte
// values are stored as they are with the order 0x4949 ("II", little-endian) and byte-swapped
// with 0x4D4D ("MM", big-endian). Rows go through the current row codec.
//
// Single-value reads throw FileFormatError "Read error!" when fewer bytes come, positioned
// ones "Seek error!" when the position cannot be reached; writes throw "Write error!" when the
// device takes fewer bytes. Buffer reads never throw: they return what they read.
//
// Every read and write of the stream and of its codecs goes through the virtual operations,
// so a derived stream can confine them to a window of the device or spread them over chunks.
// A stream and its codec belong to one thread.
class BaseReadWrite {
public:
    // Big-endian when order is 0x4D4D, little-endian for every other value. The device may be
    // null: every read then fails and every write throws.
    BaseReadWrite(QIODevice* device, unsigned short order);
    // The other stream's device and byte order, with a new plain codec of its own.
    BaseReadWrite(const BaseReadWrite& other);
    BaseReadWrite& operator=(const BaseReadWrite&) = delete;
    virtual ~BaseReadWrite();

    virtual unsigned char GetChar();
    // At an explicit position, which grows by the value's size on success; the current
    // position does not move.
    virtual unsigned char GetChar(unsigned long long& pos);
    // Hands a byte back to the device: the next read returns it first.
    virtual void ungetChar(unsigned char c);

    virtual bool Seek(unsigned long long pos);
    virtual unsigned long long Position();
    virtual unsigned long long Size();

    virtual unsigned short ReadWord();
    virtual unsigned short ReadWord(unsigned long long& pos);
    virtual unsigned int ReadLong();
    virtual unsigned int ReadLong(unsigned long long& pos);
    virtual unsigned long long ReadLongLong();
    virtual unsigned long long ReadLongLong(unsigned long long& pos);
    virtual float ReadFloat();
    virtual float ReadFloat(unsigned long long& pos);
    virtual double ReadDouble();
    virtual double ReadDouble(unsigned long long& pos);

    // Up to n bytes; the device's result (-1 on a device error).
    virtual long long ReadBuffer(unsigned char* data, long long n);
    // Up to n elements; the number of whole elements read (0 on a device error), each swapped
    // in place on a big-endian stream. Nothing beyond the n elements is touched.
    virtual long long ReadBuffer(unsigned short* data, long long n);
    virtual long long ReadBuffer(unsigned int* data, long long n);
    virtual long long ReadBuffer(float* data, long long n);
    virtual long long ReadBuffer(double* data, long long n);
    // Up to n bytes at pos without moving the current position; the number read, added to
    // pos. 0, pos unchanged, when the position cannot be reached or the device fails.
    virtual long long ReadBuffer(unsigned char* data, long long n, unsigned long long& pos);

    // True; throws "Write error!" when the device does not take the byte.
    virtual bool PutChar(unsigned char c);
    // Each returns the number of bytes written.
    virtual long long WriteWord(unsigned short v);
    virtual long long WriteLong(unsigned int v);
    virtual long long WriteLongLong(unsigned long long v);
    virtual long long WriteFloat(float v);
    virtual long long WriteDouble(double v);
    // n bytes in one device write; n (0 for n <= 0).
    virtual long long WriteBuffer(const unsigned char* data, long long n);
    // n elements: one device write on a little-endian stream, one single-value write per
    // element on a big-endian one (the caller's buffer is never changed). n times the
    // element size (0 for n <= 0).
    virtual long long WriteBuffer(const unsigned short* data, long long n);
    virtual long long WriteBuffer(const unsigned int* data, long long n);
    virtual long long WriteBuffer(const float* data, long long n);
    virtual long long WriteBuffer(const double* data, long long n);
    // The text's bytes and one zero byte, each through PutChar; a null text writes nothing.
    virtual long long WriteBuffer(const char* text);

    // Relative seek through Position and Seek; a negative n moves back.
    bool Skip(long long n);
    // Up to n bytes at the current position; the rest of the device.
    QByteArray Read(long long n);
    QByteArray ReadAll();

    // The previous codec is released (and, with its last handle, finishes its stream).
    void SetCodec(boost::shared_ptr<Codecs::BaseCodec> codec);
    boost::shared_ptr<Codecs::BaseCodec> GetCodec() const;

    // The current codec's DecodeRow of the same element type: elements decoded.
    int ReadDecoded(unsigned char* row, unsigned int count);
    int ReadDecoded(unsigned short* row, unsigned int count);
    int ReadDecoded(float* row, unsigned int count);
    int ReadDecoded(double* row, unsigned int count);
    // The current codec's EncodeRow: the bytes the row took in the stream.
    long long WriteEncoded(const unsigned char* row, unsigned int count);
    long long WriteEncoded(const unsigned short* row, unsigned int count);
    long long WriteEncoded(const float* row, unsigned int count);
    long long WriteEncoded(const double* row, unsigned int count);

    QIODevice* GetDevice() const { return device; }
    unsigned short GetByteOrder() const { return byteOrder; }
    bool IsBigEndian() const { return byteOrder == 0x4D4D; }

protected:
    // Derived structures may switch the order for a while and restore it.
    void SetByteOrder(unsigned short order) { byteOrder = order == 0x4D4D ? 0x4D4D : 0x4949; }

    QIODevice* device;
    boost::shared_ptr<Codecs::BaseCodec> codec;
    unsigned short byteOrder;

private:
    template <class T>
    T readValue();
    template <class T>
    T readValueAt(unsigned long long& pos);
    template <class T>
    long long writeValue(T v);
    template <class T>
    long long readElements(T* data, long long n);
    template <class T, class W>
    long long writeElements(const T* data, long long n, W single);
};

} // namespace Tavno::Document::FileFormat
