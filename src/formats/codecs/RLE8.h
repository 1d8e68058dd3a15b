#pragma once

#include "formats/io/BaseCodec.h"

#include <cstdint>
#include <vector>

namespace Tavno::Document::FileFormat::Codecs {

// BMP 8-bit run-length rows. Decoding never throws: damaged or truncated data, and the
// end-of-bitmap escape, end the row short (the count written so far). A delta escape that
// moves past the end of a row leaves the rest as a pending skip of zero pixels for the next
// rows, so one object decodes the rows of one image in file order.
class RLE8 : public BaseCodec {
public:
    // pixels: the image's pixels of a row (0: the whole row); what follows them is padding.
    explicit RLE8(BaseReadWrite* stream, int pixels = 0);
    ~RLE8() override;

    using BaseCodec::DecodeRow;
    using BaseCodec::EncodeRow;
    int DecodeRow(unsigned char* row, int count) override;
    // Runs of equal bytes, absolute runs up to the next four equal bytes, and the end-of-line
    // escape; never the end-of-bitmap escape. An absolute run never reaches from the image's
    // pixels into the padding: readers that do not clip it carry it into the next row. A failed
    // write throws "Write error!".
    long long EncodeRow(const unsigned char* row, int count) override;

    int PendingSkip() const { return pending_; }

private:
    long long pending_ = 0;
    long long pixels_ = 0;
    std::vector<unsigned char> out_;
    std::vector<unsigned char> window_;
};

} // namespace Tavno::Document::FileFormat::Codecs
