// libFuzzer entry for the XML files users swap: the bytes as a preset, as a standard and an
// extended palette, through the XML text decoding and its attribute count, and (a stream of its
// own) through the presets' LZW unpacker, its room taken from the first two bytes.
#include "app/presets/LzwPacking.h"
#include "app/presets/XPresetReader.h"
#include "app/style/XmlPalette.h"
#include "core/files/XmlDocumentText.h"

#include <QApplication>
#include <QBuffer>

#include <cstdint>
#include <stdexcept>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QApplication* app = new QApplication(*argc, *argv);
    (void)app;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    if (size > 2) {
        const unsigned long capacity = data[0] | (unsigned(data[1]) << 8);
        std::vector<unsigned char> output(capacity + 1);
        const QByteArray stream(reinterpret_cast<const char*>(data) + 2, int(size) - 2);
        xf_cFile file(stream);
        xf_UnpackLZW(file, output.data(), capacity);
    }
    QString text;
    if (Tavno::Files::DecodeXmlDocument(bytes, text))
        (void)Tavno::Files::CrowdedXmlTag(text, 1 << 20);
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        XPresetReader reader;
        QStringList groups;
        QList<QStringList> names;
        QList<QList<QVariant>> values;
        reader.readFile(&buffer, groups, names, values);
    }
    for (const bool extended : {false, true}) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        Tavno::Style::XmlPaletteReader reader(&buffer);
        try {
            if (extended)
                reader.readExtPalette(Tavno::Style::ExtendedPalette());
            else
                reader.readStdPalette(QPalette());
        } catch (const std::runtime_error&) {
            // a refused palette
        }
    }
    return 0;
}
