#pragma once

#include "core/matrix/MatrixDynamic.h"

#include <QByteArray>
#include <QString>

#include <list>
#include <utility>
#include <vector>

namespace Tavno::DataStorage {
class PixelPlane;
class ProgressData;
} // namespace Tavno::DataStorage

namespace Tavno::Document::FileFormat {

class PContainerNode;
template <typename T>
struct RGBstruct;
template <typename T>
struct LabStruct;

// The development state of camera sensor data and its steps: a RAW reader inherits it beside
// its byte or TIFF reader, fills the fields while it parses a file and then develops the mosaic
// it read (linearisation, white balance, demosaic, orientation, colour, tone curve).
//
// Fields come from files: every step checks what it indexes or allocates by, and refuses what
// cannot be developed with FileFormatError "Damaged file!" before it changes the plane. The
// steps run on the loading thread; the demosaics and point steps spread their rows and tiles
// over the task scheduler with the same result on any thread count.
//
// The development steps live in the RAW library (mattecore_formats_raw) beside this header.
class CameraSensor {
public:
    CameraSensor();
    ~CameraSensor();

    // ---- camera, exposure and geometry ----
    unsigned short Orientation = 1; // EXIF orientation code 1 to 8
    unsigned int BitsPerSample = 0;
    // Gains of the mosaic's colour channels 0 to 3; contiguous, so the array serves as gains.
    float WhiteBalance[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    unsigned short ColorTempAsShot = 0; // kelvin
    short TintAsShot = 0;
    unsigned short ColorTempAuto = 0;
    short TintAuto = 0;
    float ExposureTime = 0.0f; // seconds
    unsigned int ISO = 0;
    float FocalLength = 0.0f; // millimetres
    float ApertureValue = 0.0f;
    float FNumber = 0.0f;
    unsigned int ShutterCount = 0; // 0: not given
    unsigned int RawWidth = 64;    // stored sensor frame
    unsigned int RawHeight = 64;
    unsigned int TopBorder = 0; // rows and columns of the frame around the visible picture
    unsigned int LeftBorder = 0;
    unsigned int RightBorder = 0;
    unsigned int BottomBorder = 0;
    QString Model; // trimmed
    QString Make;  // trimmed
    unsigned int ModelKey = 0; // CRC-32 of the trimmed model in Latin-1: key of per-model tables

    // ---- mosaic ----
    bool FourColors = false;     // green, cyan, magenta, yellow mosaic
    unsigned int ColorCount = 0; // distinct mosaic colours, 3 or 4
    bool Pattern6x6 = false;
    bool PatternEXR = false;

    // ---- colour model and tone ----
    double Temperature1 = 5000.0; // kelvin of ColorMatrix1's illuminant
    double Temperature2 = 5000.0;
    double BaselineExposure = 0.0; // EV
    double Gamma = 2.22;
    double Shadows = 5.0; // thousandths of full scale
    double ShadowScale = 1.0;
    double ExposureGain = 1.0;
    float DefaultScaleH = 1.0f; // pixel width relative to a square pixel
    float DefaultScaleV = 1.0f;
    unsigned short WhiteLevel = 0;            // largest stored sample
    unsigned short ColorimetricReference = 0; // 0 scene-referred: the default tone table applies
    // Channel index of each pattern cell: 8 rows of 2 cells, 4 x 4 (CFALayout 2) or 6 x 6.
    QByteArray CFAPattern;
    unsigned int CFARepeatPatternDIM[2] = {0, 0}; // rows, columns
    unsigned int CFALayout = 1;                   // 1 rectangular, 2 staggered (diagonal)
    // 0 none, 1 four colours, 2 diagonal, 3 EXR, 4 6 x 6, 5 Bayer.
    int MosaicType = 0;
    std::list<float> LensInfo;
    std::pair<double, double> WhiteXY{0.3324, 0.3474}; // white point when no neutral is given
    std::vector<std::vector<unsigned int>> Histograms; // per colour, by stored value
    std::vector<unsigned short> BlackLevel;           // per colour channel, stored units
    std::vector<double> AsShotNeutral;
    std::vector<double> AutoNeutral;
    std::vector<unsigned short> CameraCurve; // the camera's own tone curve
    std::vector<float> ToneCurve;
    std::vector<float> LinearizationTable;
    std::vector<unsigned int> DefaultCropOrigin;
    std::vector<unsigned int> DefaultCropSize;
    Tavno::MatrixDynamic<double> CameraToPCS; // white-balanced camera colours to XYZ D50
    Tavno::MatrixDynamic<double> ColorMatrix1; // XYZ to camera colours, ColorCount x 3
    Tavno::MatrixDynamic<double> ColorMatrix2;
    Tavno::MatrixDynamic<double> ForwardMatrix1;
    Tavno::MatrixDynamic<double> ForwardMatrix2;
    Tavno::MatrixDynamic<double> CameraCalibration1;
    Tavno::MatrixDynamic<double> CameraCalibration2;
    Tavno::MatrixDynamic<double> ReductionMatrix1;
    Tavno::MatrixDynamic<double> ReductionMatrix2;
    Tavno::MatrixDynamic<double> AnalogBalance;

    // ---- development parameters in the metadata ----

    // Writes the development parameters into the container "TMP/FILTER_Raw" of node (found or
    // added), replacing keys written before; "ToneCurve" only when withToneCurve.
    void SetRawMetaData(PContainerNode& node, bool withToneCurve);

    // ---- pattern ----

    // A file's CFA colour code as a channel index: red, green, blue (codes 0 to 3 by their low
    // two bits), or green, cyan, magenta, yellow (TIFF/EP codes; others count as green).
    static unsigned char CfaRgb(int code);
    static unsigned char CfaGcmy(int code);
    // Moves the pattern so that cell 0 belongs to the first visible pixel (TopBorder,
    // LeftBorder). A pattern shorter than its layout's cells is refused.
    void MovingMosaic();

    // ---- levels ----

    // The first value, walking up from 0 (GetMinimum) or down from the top to 2 (GetMaximum),
    // at which the running count reaches 1/256 of share. GetMinimum: 0 when none does;
    // GetMaximum: the top value when none does, 0 for share 0 or fewer than 3 entries.
    static unsigned int GetMinimum(const std::vector<unsigned int>& histogram, unsigned int share);
    static unsigned int GetMaximum(const std::vector<unsigned int>& histogram, unsigned int share);
    // LinearizationTable as the ramp 0 .. 1 over WhiteLevel + 1 entries; ToneCurve from
    // CameraCurve or, without a usable one, from the tone parameters.
    void BuildLinearizationTable();
    // The 16-bit mosaic becomes 32-bit floats: table value less black level / WhiteLevel, at
    // least 0. Point operation: stops between tiles when cancelled.
    void Linearize(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::ProgressData* progress);

    // ---- white balance ----

    // Relative white level above black of each histogram, the largest 1; empty when every
    // level is 0.
    static std::vector<double> GetAutoWhiteBalance(const std::vector<std::vector<unsigned int>>& histograms,
                                                   const std::vector<unsigned short>& blacks);
    // Colour channel k times gains[k], limited to 1; planes of 5 or more colour channels stay.
    static void SetWhiteBalance(Tavno::DataStorage::PixelPlane& plane, const float* gains,
                                Tavno::DataStorage::ProgressData* progress);

    // ---- demosaics ----

    // Bayer mosaic (float red, green and blue, one measured colour per pixel) to full RGB, in
    // place. Planes under 8 rows or 2 columns stay as they are. Cancelled: "Canceled by user"
    // at the next row, rows already written stay developed.
    static void DeMosaic(Tavno::DataStorage::PixelPlane& plane, const QByteArray& pattern,
                         Tavno::DataStorage::ProgressData* progress);
    // Green, cyan, magenta, yellow mosaic to a new float RGB plane with alpha (not written).
    // Planes under 2 rows or 2 columns stay. Cancelled: the plane stays as it was.
    static void GCMYDeMosaic(Tavno::DataStorage::PixelPlane& plane, const QByteArray& pattern,
                             Tavno::DataStorage::ProgressData* progress);
    // Staggered diagonal mosaic (4 x 4 pattern of 16 cells, green on every other column) to full
    // RGB in place, by colour differences along the two diagonals. Planes under 6 rows or 4
    // columns stay as they are. Cancelled: "Canceled by user", finished bands stay developed.
    static void FujiDeMosaic(Tavno::DataStorage::PixelPlane& plane, const QByteArray& pattern,
                             Tavno::DataStorage::ProgressData* progress);
    // EXR mosaic (8 rows of 2 cells, each two columns wide) likewise, along rows and columns.
    static void FujiDeMosaicEXR(Tavno::DataStorage::PixelPlane& plane, const QByteArray& pattern,
                                Tavno::DataStorage::ProgressData* progress);
    // 6 x 6 mosaic (36 cells; fewer: "Damaged file!"). Planes under 8 rows or 6 columns stay.
    static void FujiDeMosaic6x6(Tavno::DataStorage::PixelPlane& plane, const QByteArray& pattern,
                                Tavno::DataStorage::ProgressData* progress);
    // A staggered plane resampled upright into a new float RGB plane with alpha 0 and no
    // profile, W / sqrt 2 by H * sqrt 2. Planes under 6 rows or 4 columns stay; cancelled, the
    // plane stays as it was.
    static void Turn45(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::ProgressData* progress);

    // ---- tone ----

    // The default curve of WhiteLevel + 1 entries from the exposure and tone parameters.
    void BuildToneCurve(std::vector<float>& curve);
    // Colour channels through the curve into a new 16-bit plane; alpha becomes 65535.
    static void SetToneCurve(Tavno::DataStorage::PixelPlane& plane, const std::vector<float>& curve,
                             Tavno::DataStorage::ProgressData* progress);

    // ---- geometry ----

    // The orientation turn of every format's readers (orientPlane), as a development step.
    static void Rotate(Tavno::DataStorage::PixelPlane& plane, unsigned short orientation);
    // Resamples the plane (bicubic) so that non-square pixels become square.
    static void AdjustToScale(Tavno::DataStorage::PixelPlane& plane, float scaleH, float scaleV);
    // The size a load develops a width x height frame to: unchanged for square pixels (the
    // loads do not scale them), else AdjustToScale's. False where AdjustToScale refuses the
    // scale or the size it makes.
    static bool ScaledSize(unsigned int width, unsigned int height, float scaleH, float scaleV,
                           unsigned int& scaledWidth, unsigned int& scaledHeight);

    // ---- colour model ----

    // Sets WhiteBalance, CameraToPCS and the as-shot (and automatic) temperatures and tints
    // from the colour matrices and the as-shot neutral or WhiteXY.
    void PreTransform();
    // WhiteBalance and CameraToPCS for a white point.
    void SetWhiteXY(const std::pair<double, double>& white);
    // The white point whose camera image is the neutral.
    std::pair<double, double> NeutralToXY(const std::vector<double>& neutral);
    // The XYZ-to-camera matrix for a white point, interpolated by inverse temperature; fills
    // the forward, reduction and calibration matrices that are given.
    Tavno::MatrixDynamic<double> FindXYZtoCamera(const std::pair<double, double>& white,
                                                 Tavno::MatrixDynamic<double>* forward,
                                                 Tavno::MatrixDynamic<double>* reduction,
                                                 Tavno::MatrixDynamic<double>* calibration);
    static Tavno::MatrixDynamic<double> FindXYZtoCamera(const std::pair<double, double>& white,
                                                        const Tavno::MatrixDynamic<double>& matrix1,
                                                        const Tavno::MatrixDynamic<double>& matrix2,
                                                        double temperature1, double temperature2);

    // ---- output colour ----

    // Camera colours to linear RGB with sRGB primaries (a three-colour plane in place, a
    // four-colour one into a new plane); a four-column matrix on three channels is adapted
    // first. Nothing is clamped.
    static void Transform(Tavno::DataStorage::PixelPlane& plane, Tavno::MatrixDynamic<double> matrix);
    static void ConvertToRGB(Tavno::DataStorage::PixelPlane& plane, const Tavno::MatrixDynamic<double>& cameraToPCS,
                             Tavno::DataStorage::ProgressData* progress);
    static void ConvertToProPhotoRGB(Tavno::DataStorage::PixelPlane& plane,
                                     const Tavno::MatrixDynamic<double>& cameraToPCS,
                                     Tavno::DataStorage::ProgressData* progress);
    static void ConvertFromProPhotoRGB(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::ProgressData* progress);
    // One 16-bit sRGB triple to CIE Lab (D65) and back; the way back is limited to 0 .. 65535.
    static void RGBtoLAB(LabStruct<float>& out, const RGBstruct<unsigned short>& in);
    static void LABtoRGB(RGBstruct<unsigned short>& out, const LabStruct<float>& in);

private:
    // Refuses colour fields a file could have made unusable (see PreTransform).
    void CheckColourModel() const;
};

} // namespace Tavno::Document::FileFormat
