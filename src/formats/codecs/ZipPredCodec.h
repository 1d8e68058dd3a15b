#pragma once

#include "formats/codecs/ZipCodec.h"

namespace Tavno::Document::FileFormat::Codecs {

// ZipCodec with a horizontal difference predictor applied before deflating and undone after
// inflating; differences and sums wrap around. 8-bit and 16-bit rows difference their
// samples; float rows are split into four byte planes (most significant first) differenced
// as one sequence, whatever the stream's byte order.
class ZipPredCodec : public ZipCodec {
public:
    explicit ZipPredCodec(BaseReadWrite* stream);
    ~ZipPredCodec() override;

    using ZipCodec::DecodeRow;
    using ZipCodec::EncodeRow;
    int DecodeRow(unsigned char* row, int count) override;
    int DecodeRow(unsigned short* row, int count) override;
    int DecodeRow(float* row, int count) override;
    long long EncodeRow(const unsigned char* row, int count) override;
    long long EncodeRow(const unsigned short* row, int count) override;
    long long EncodeRow(const float* row, int count) override;

private:
    std::vector<std::uint16_t> diff16_;
};

} // namespace Tavno::Document::FileFormat::Codecs
