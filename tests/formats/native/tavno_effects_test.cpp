// Layer effects in native documents: record bytes, round trips of every kind and the limits a
// reader applies.
#include "TavnoTestSupport.h"

#include "document/LayerCombiner.h"
#include "document/LayerEffect.h"
#include "document/effects/BaseEmboss.h"
#include "document/effects/ColorOverlay.h"
#include "document/effects/ColorStroke.h"
#include "document/effects/DropShadow.h"
#include "document/effects/InnerGlow.h"
#include "document/effects/InnerShadow.h"
#include "document/effects/OuterGlow.h"
#include "document/effects/ProjectedShadow.h"
#include "document/effects/Satin.h"
#include "formats/native/TagId.h"

#include <QColor>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <memory>

using namespace TavnoTest;

namespace {

// Saves a document with one raster layer that carries chosen effects, then either inspects the
// stored effects block or loads the file again and looks at the layer. The damage tests go
// further: they find the record or block in the file's bytes, patch it in place, write it back and
// load the result. Edits inside a record need no other repair, while edits to table entries must
// be followed by a new table CRC, or the load would stop at the CRC instead of reaching the case
// under test. Each test has its own temporary directory, so the default file name can be reused.
class TavnoEffects : public FormatsTestBase {
protected:
    void SetUp() override
    {
        FormatsTestBase::SetUp();
        ASSERT_TRUE(dir.isValid());
    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    // A document of one raster layer carrying the effects, saved.
    void save(const std::vector<Doc::shared_ptr<Doc::LayerEffect>>& effects, const char* name = "e.tavno")
    {
        // The document, the layer's plane and the picture handed to the registry all use the same
        // 64 by 48 size.
        Doc::shared_ptr<Doc::DocumentData> state = stateOf(SizeT<int>(64, 48), {});
        auto* layer = new Doc::RasterLayer;
        layer->SetName(QStringLiteral("fx"));
        layer->SetPlane(DS::PixelPlane::ptr_t(new DS::PixelPlane(photoPlane(64, 48, 1))));
        layer->SetBlendChannels(DS::ChannelSet::standardChannels(DS::CS_RGB, true));
        for (const auto& e : effects)
            layer->AddEffect(e, -1);
        // From here the shared pointer owns the layer; the raw pointer was only needed to fill it
        // in.
        Doc::shared_ptr<Doc::Layer> held(layer);
        state->internalAddLayer(held, 0, 0, Doc::IM_Above);
        QString error;
        Doc::snapshots_t states = listOf({state}, 0);
        // A fatal assertion needs a function returning void and leaves only this helper, so the
        // calling test goes on after a failed save.
        ASSERT_TRUE(saveThroughRegistry(path(name), states, photoPlane(64, 48, 1), &error))
            << error.toStdString();
    }

    // Returns an empty pointer when the load fails and also when the document has no layer, so
    // tests check the pointer before they use the effects. The message is handed out in both
    // cases.
    Doc::shared_ptr<Doc::Layer> load(const char* name = "e.tavno", QString* error = nullptr)
    {
        Doc::snapshots_t loaded;
        QString message;
        const bool ok = loadThroughRegistry(path(name), loaded, &message);
        if (error)
            *error = message;
        if (!ok || loaded.snapshots.empty())
            return {};
        const auto& children = loaded.snapshots[0].document->GetRootGroup()->Children();
        return children.empty() ? Doc::shared_ptr<Doc::Layer>() : children.front();
    }

    // Walks down the nested blocks from snapshot to layer group to raster layer to effects,
    // parsing each level because a sub-block is found through its parent's table.
    Parsed effectsBlock(const char* name = "e.tavno")
    {
        const Parsed root = parseBlock(
            parseBlock(parseRoot(readFile(path(name))).first(FF::TAG_Snapshot)).first(FF::TAG_LayerGroup));
        return parseBlock(parseBlock(root.first(FF::TAG_RasterLayer)).first(FF::TAG_LayerEffects));
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(TavnoEffects, a_drop_shadow_record_is_39_bytes_of_head_colour_and_four_integers)
{
    auto* shadow = new Doc::DropShadow;
    shadow->rwResultCombiner()->SetMode(Doc::LayerCombiner::eMode(5));
    shadow->rwResultCombiner()->SetOpacityCoeff(0.75f);
    save({Doc::shared_ptr<Doc::LayerEffect>(shadow)});
    const Parsed effects = effectsBlock();
    ASSERT_TRUE(effects.ok);
    ASSERT_EQ(effects.subs.size(), 1u);
    EXPECT_EQ(effects.subs[0].tag, 16u);
    // The record is 9 bytes of head, 14 of colour and 16 of integers. In the head, mode 5 follows
    // the first byte and 0.75 is the float 0x3F400000. The colour's length 0x0E counts itself, the
    // space byte and three floats: 1 + 1 + 12 = 14. The integers begin with 10 and 45, the values
    // of an effect whose parameters were left alone.
    const QByteArray want = hex("00") + le32(5) + hex("0000403F") + hex("0E02 00000000 00000000 00000000") +
                            hex("0A000000 2D000000 00000000 00000000");
    EXPECT_EQ(want.size(), 39);
    EXPECT_EQ(effects.subs[0].bytes, want);
}

// The position is the last byte of both records, which is why one byte from the right is enough: 2
// is stored as 3 and 0 as 1.
TEST_F(TavnoEffects, position_codes_are_the_value_plus_one_and_a_layer_without_effects_has_no_block)
{
    auto* emboss = new Doc::Emboss;
    emboss->rwParams().Position = 2;
    auto* stroke = new Doc::ColorStroke;
    stroke->rwParams().Position = 0;
    save({Doc::shared_ptr<Doc::LayerEffect>(emboss), Doc::shared_ptr<Doc::LayerEffect>(stroke)});
    const Parsed effects = effectsBlock();
    ASSERT_EQ(effects.subs.size(), 2u);
    EXPECT_EQ(effects.subs[0].tag, 18u);
    EXPECT_EQ(effects.subs[0].bytes.right(1), hex("03"));
    EXPECT_EQ(effects.subs[1].tag, 15u);
    EXPECT_EQ(effects.subs[1].bytes.right(1), hex("01"));

    save({}, "none.tavno");
    const Parsed root = parseBlock(
        parseBlock(parseRoot(readFile(path("none.tavno"))).first(FF::TAG_Snapshot)).first(FF::TAG_LayerGroup));
    // Looks for the block itself and not for an empty table, since a written table without entries
    // would still take eight bytes.
    EXPECT_TRUE(parseBlock(root.first(FF::TAG_RasterLayer)).first(FF::TAG_LayerEffects).isEmpty());
}

TEST_F(TavnoEffects, every_kind_comes_back_equal_in_order_with_its_disabled_flag)
{
    std::vector<Doc::shared_ptr<Doc::LayerEffect>> effects;
    // Takes ownership of the raw pointer and gives each effect the same opacity and mode, so the
    // caller sets only what is particular to the kind.
    auto add = [&](Doc::LayerEffect* e, bool disabled) {
        e->SetDisabled(disabled);
        e->rwResultCombiner()->SetOpacityCoeff(0.5f);
        e->rwResultCombiner()->SetMode(Doc::LayerCombiner::eMode(4));
        effects.emplace_back(e);
    };
    const DS::ColorExchange green(QColor(0, 255, 0, 128));
    auto* overlay = new Doc::ColorOverlay;
    overlay->rwParams().Color = green;
    add(overlay, true);
    auto* stroke = new Doc::ColorStroke;
    stroke->rwParams().Size = 7;
    stroke->rwParams().Spare = 33;
    // A negative value shows that the sign survives the 32-bit integer.
    stroke->rwParams().Smooth = -4;
    stroke->rwParams().Border = 12;
    stroke->rwParams().Position = 2;
    add(stroke, false);
    auto* drop = new Doc::DropShadow;
    drop->rwParams().Distance = 21;
    drop->rwParams().Angle = -30;
    drop->rwParams().Spread = 40;
    // The largest signed 32-bit value must come back unchanged, neither clamped nor wrapped.
    drop->rwParams().Size = 2147483647;
    add(drop, false);
    auto* bevel = new Doc::Bevel;
    bevel->rwParams().ShColor = green;
    bevel->rwParams().Spare = 99;
    bevel->rwParams().Depth = 70;
    add(bevel, true);
    auto* emboss = new Doc::Emboss;
    emboss->rwParams().HlOpacity = 30;
    emboss->rwParams().Altitude = 10;
    add(emboss, false);
    auto* scarf = new Doc::Scarf;
    scarf->rwParams().Smooth = 9;
    add(scarf, false);
    auto* innerGlow = new Doc::InnerGlow;
    // Neighbouring fields get different values, here 5, 6 and 7, so that two fields swapped
    // between writer and reader would break the equality check.
    innerGlow->rwParams().Choke = 5;
    innerGlow->rwParams().Range = 6;
    innerGlow->rwParams().Size = 7;
    add(innerGlow, false);
    auto* innerShadow = new Doc::InnerShadow;
    innerShadow->rwParams().Choke = 15;
    innerShadow->rwParams().Size = 4;
    add(innerShadow, true);
    auto* outerGlow = new Doc::OuterGlow;
    outerGlow->rwParams().Spread = 1;
    outerGlow->rwParams().Range = 2;
    outerGlow->rwParams().Size = 3;
    add(outerGlow, false);
    auto* perspective = new Doc::PerspectiveShadow;
    perspective->rwParams().Damp = 11;
    perspective->rwParams().Altitude = 12;
    perspective->rwParams().Smooth = 13;
    add(perspective, false);
    auto* satin = new Doc::Satin;
    satin->rwParams().Invert = true;
    satin->rwParams().Distance = 3;
    add(satin, true);

    save(effects);
    const Doc::shared_ptr<Doc::Layer> back = load();
    ASSERT_TRUE(back);
    ASSERT_EQ(back->Effects().size(), effects.size());
    for (std::size_t i = 0; i < effects.size(); ++i) {
        SCOPED_TRACE(effects[i]->Name().toStdString());
        const Doc::LayerEffect* b = back->Effects()[i].get();
        EXPECT_EQ(b->GetLayerEffectType(), effects[i]->GetLayerEffectType());
        // The meta object identifies the concrete Qt class, so a relief kind read back as one of
        // its siblings would be noticed even with equal parameters.
        EXPECT_EQ(b->metaObject(), effects[i]->metaObject());
        EXPECT_TRUE(b->IsEqualParameters(effects[i].get()));
        EXPECT_EQ(b->IsDisabled(), effects[i]->IsDisabled());
    }
    // Index 1 is the stroke, the second effect added. The check is on the dynamic type of its
    // combiner, so a reader that rebuilt it with a plain combiner would fail here.
    EXPECT_NE(dynamic_cast<const Doc::ColorStroke::StrokeCombiner*>(back->Effects()[1]->ResultCombiner().get()),
              nullptr);
}

TEST_F(TavnoEffects, a_stored_opacity_above_one_reads_back_as_one)
{
    auto* shadow = new Doc::DropShadow;
    shadow->rwResultCombiner()->SetOpacityCoeff(0.75f);
    save({Doc::shared_ptr<Doc::LayerEffect>(shadow)});
    QByteArray file = readFile(path("e.tavno"));
    const QByteArray record = effectsBlock().subs.at(0).bytes;
    const int at = file.indexOf(record);
    ASSERT_GE(at, 0);
    // The record must occur exactly once, or the patch could land on equal bytes elsewhere in the
    // file.
    ASSERT_EQ(file.indexOf(record, at + 1), -1);
    // The opacity follows the first byte and the four-byte mode, hence offset 5. The replacement
    // has the same length, so sizes and offsets in the tables stay right, and the table CRC covers
    // only entries, so it needs no update.
    file.replace(at + 5, 4, hex("0000C03F")); // 1.5
    writeFile(path("e.tavno"), file);
    QString error;
    const Doc::shared_ptr<Doc::Layer> back = load("e.tavno", &error);
    ASSERT_TRUE(back) << error.toStdString();
    ASSERT_EQ(back->Effects().size(), 1u);
    EXPECT_EQ(back->Effects()[0]->ResultCombiner()->OpacityCoeff(), 1.0f);
}

TEST_F(TavnoEffects, colour_components_that_are_no_number_or_infinite_read_back_as_finite_values)
{
    // A drop shadow's record: head (9 bytes), colour length and space, then red, green, blue.
    struct Row {
        int component;
        const char* bits;
        float low;
        float high;
    };
    // The bounds are what the drawn component may be: NaN must become exactly 0, +infinity a
    // finite value from 1 to 1.0e7, and -infinity a finite value from -1.0e7 to 0.
    const Row rows[] = {
        {0, "0000C07F", 0.0f, 0.0f},   // NaN
        {1, "0000807F", 1.0f, 1.0e7f},  // +infinity
        {2, "000080FF", -1.0e7f, 0.0f}, // -infinity
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.bits);
        // Saved anew for each row, so the component patched in the previous row does not carry
        // over.
        save({Doc::shared_ptr<Doc::LayerEffect>(new Doc::DropShadow)});
        QByteArray file = readFile(path("e.tavno"));
        const QByteArray record = effectsBlock().subs.at(0).bytes;
        const int at = file.indexOf(record);
        ASSERT_GE(at, 0);
        ASSERT_EQ(file.indexOf(record, at + 1), -1);
        // The floats start at 9 + 2 = 11, and each takes four bytes: red at 11, green at 15, blue
        // at 19.
        file.replace(at + 11 + 4 * row.component, 4, hex(row.bits));
        writeFile(path("e.tavno"), file);
        QString error;
        const Doc::shared_ptr<Doc::Layer> back = load("e.tavno", &error);
        ASSERT_TRUE(back) << error.toStdString();
        ASSERT_EQ(back->Effects().size(), 1u);
        const auto* shadow = static_cast<const Doc::DropShadow*>(back->Effects()[0].get());
        // The colour as the effect draws it into a float layer.
        float rgb[3] = {};
        // The colour is converted to three floats without alpha, which is why the target array has
        // three elements.
        shadow->Params().Color.ConvertTo(DS::PixelFormat(DS::ChannelSet::standardChannels(DS::CS_RGB, false), DS::CT_Float),
                                         Tavno::CMM::cProfile::ptr_t(), rgb);
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(std::isfinite(rgb[i])) << i;
            if (i == row.component) {
                EXPECT_GE(rgb[i], row.low);
                EXPECT_LE(rgb[i], row.high);
            } else {
                // The default shadow colour is stored as three zero floats, so the untouched
                // components must still be 0.
                EXPECT_EQ(rgb[i], 0.0f);
            }
        }
    }
}

TEST_F(TavnoEffects, position_bytes_out_of_range_keep_the_relief_default_and_give_the_stroke_zero)
{
    struct Row {
        std::function<Doc::LayerEffect*()> make;
        unsigned char byte;
        int position;
    };
    // Codes are the position plus one, so byte 3 gives 2 and byte 1 gives 0. Bytes 7, 0 and 9 name
    // no position: the bevel then has 0 and the scarf 2, each its own default, while the stroke
    // gets 0.
    const Row rows[] = {
        {[] { return new Doc::Bevel; }, 7, 0},      {[] { return new Doc::Scarf; }, 0, 2},
        {[] { return new Doc::Emboss; }, 3, 2},     {[] { return new Doc::ColorStroke; }, 1, 0},
        {[] { return new Doc::ColorStroke; }, 3, 2}, {[] { return new Doc::ColorStroke; }, 9, 0},
    };
    for (const Row& r : rows) {
        Doc::LayerEffect* e = r.make();
        SCOPED_TRACE(e->Name().toStdString() + " byte " + std::to_string(r.byte));
        save({Doc::shared_ptr<Doc::LayerEffect>(e)});
        QByteArray file = readFile(path("e.tavno"));
        const QByteArray record = effectsBlock().subs.at(0).bytes;
        const int at = file.indexOf(record);
        ASSERT_GE(at, 0);
        // The position code is the last byte of the record for these kinds, so it is addressed
        // from the end, whatever the record's length.
        file[at + record.size() - 1] = char(r.byte);
        writeFile(path("e.tavno"), file);
        QString error;
        const Doc::shared_ptr<Doc::Layer> back = load("e.tavno", &error);
        ASSERT_TRUE(back) << error.toStdString();
        ASSERT_EQ(back->Effects().size(), 1u);
        const Doc::LayerEffect* b = back->Effects()[0].get();
        // The cast separates the two families by their common base. The other branch uses the
        // stroke cast without a check, so a row added above must make a relief or a stroke.
        if (const auto* relief = qobject_cast<const Doc::BaseEmboss*>(b))
            EXPECT_EQ(relief->Params().Position, r.position);
        else
            EXPECT_EQ(qobject_cast<const Doc::ColorStroke*>(b)->Params().Position, r.position);
    }
}

TEST_F(TavnoEffects, a_colour_record_reaching_past_its_effect_record_is_refused)
{
    auto* glow = new Doc::OuterGlow;
    save({Doc::shared_ptr<Doc::LayerEffect>(glow)});
    QByteArray file = readFile(path("e.tavno"));
    const QByteArray record = effectsBlock().subs.at(0).bytes;
    const int at = file.indexOf(record);
    ASSERT_GE(at, 0);
    // Offset 9 is the first byte after the head. The length grows from 14 to 64 while the effect
    // record keeps its size, so the colour claims bytes that lie outside the record.
    file[at + 9] = char(0x40); // the colour's length byte
    writeFile(path("e.tavno"), file);
    QString error;
    EXPECT_FALSE(load("e.tavno", &error));
    EXPECT_EQ(error, QStringLiteral("Read beyond of file!"));
}

namespace {

// The effects block of a saved file: where it lies in the file and where its table starts.
struct BlockInFile {
    int at = -1;
    int table = -1; // the first entry
    int crc = -1;   // the table's CRC, after the entries
};

// Finds the block by its bytes and works back from its end. The last word L counts entries and
// CRC, so the entries start L + 4 bytes before the end and the CRC 8 bytes before it. With two
// short entries L is 16 + 4 = 20, and the table starts 24 bytes before the end.
BlockInFile locate(const QByteArray& file, const QByteArray& block)
{
    BlockInFile b;
    b.at = file.indexOf(block);
    // A block that is missing or occurs twice gives the default -1 values, so callers test the
    // table position before they patch anything.
    if (b.at < 0 || file.indexOf(block, b.at + 1) >= 0)
        return BlockInFile();
    b.table = b.at + block.size() - 4 - int(u32At(block, block.size() - 4));
    b.crc = b.at + block.size() - 8;
    return b;
}

// The table's CRC made again over its (edited) entries, so that only the edit is wrong.
void resealTable(QByteArray& file, const BlockInFile& b)
{
    // The CRC follows the entries directly, so the bytes between the two positions are exactly
    // what it covers. This has to run after the last edit to an entry.
    const QByteArray entries = file.mid(b.table, b.crc - b.table);
    const std::uint32_t crc =
        std::uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(entries.constData()), uInt(entries.size())));
    file.replace(b.crc, 4, le32(crc));
}

// Replaces four bytes by four, so positions found earlier stay valid.
void putU32(QByteArray& file, int at, std::uint32_t v)
{
    const QByteArray bytes = le32(v);
    file.replace(at, 4, bytes);
}

} // namespace

// Every kind, its record cut short by one byte, by half and by all but its first byte:
// the reader refuses the file with the format's message instead of reading the neighbour's
// bytes. The cut bytes are handed to a following record, so the block itself stays whole.
TEST_F(TavnoEffects, a_cut_record_of_any_kind_is_refused_as_a_read_beyond_the_file)
{
    const std::vector<std::function<Doc::LayerEffect*()>> kinds = {
        [] { return new Doc::Emboss; },      [] { return new Doc::ColorOverlay; }, [] { return new Doc::DropShadow; },
        [] { return new Doc::InnerShadow; }, [] { return new Doc::Satin; },        [] { return new Doc::OuterGlow; },
        [] { return new Doc::InnerGlow; },   [] { return new Doc::ColorStroke; },  [] { return new Doc::Bevel; },
        [] { return new Doc::Scarf; },       [] { return new Doc::PerspectiveShadow; },
    };
    for (const auto& make : kinds) {
        Doc::LayerEffect* e = make();
        const std::string name = e->Name().toStdString();
        // The second effect is there to take over the cut bytes. An outer glow serves for every
        // kind, including the outer glow itself.
        save({Doc::shared_ptr<Doc::LayerEffect>(e), Doc::shared_ptr<Doc::LayerEffect>(new Doc::OuterGlow)});
        const Parsed effects = effectsBlock();
        ASSERT_EQ(effects.subs.size(), 2u) << name;
        const std::uint32_t length = std::uint32_t(effects.subs[0].bytes.size());
        const QByteArray original = readFile(path("e.tavno"));
        // The effects block is kept as raw bytes here, because it has to be found again in the
        // file.
        const QByteArray block = parseBlock(
            parseBlock(parseBlock(parseRoot(original).first(FF::TAG_Snapshot)).first(FF::TAG_LayerGroup))
                .first(FF::TAG_RasterLayer))
                                     .first(FF::TAG_LayerEffects);
        const BlockInFile where = locate(original, block);
        ASSERT_GE(where.table, 0) << name;
        // Short table entries: tag word, then size.
        ASSERT_EQ(u32At(original, where.table + 4), length) << name;
        // Each short entry is 8 bytes, so the second one's size lies at 8 + 4 = 12.
        const std::uint32_t second = u32At(original, where.table + 12);
        // For the 39-byte drop shadow the cuts are 1, 19 and 38, which leave 38, 20 and 1 bytes.
        // The cut never reaches the full length, so the shortened record is never empty.
        for (const std::uint32_t cut : {1u, length / 2u, length - 1u}) {
            SCOPED_TRACE(name + " cut by " + std::to_string(cut));
            // Each cut starts from the untouched bytes, so the changes do not add up.
            QByteArray file = original;
            putU32(file, where.table + 4, length - cut);
            // What the first size loses the second gains. The sum stays the same, so the data
            // still ends where the table begins.
            putU32(file, where.table + 12, second + cut);
            resealTable(file, where);
            // The second record now begins with the first one's cut bytes.
            writeFile(path("cut.tavno"), file);
            QString error;
            EXPECT_FALSE(load("cut.tavno", &error));
            EXPECT_EQ(error, QStringLiteral("Read beyond of file!"));
        }
    }
}

// Tags of the block that name no effect kind (below 14, above 24) are passed over; the
// effects around them are read in their order.
TEST_F(TavnoEffects, entries_with_tags_outside_the_effect_kinds_are_passed_over)
{
    // 13 and 25 are the nearest tags on either side of the known range, and 0x7FFFFF is a large
    // one that still fits the 24 bits of a tag.
    for (const std::uint32_t tag : {13u, 25u, 0x7FFFFFu}) {
        SCOPED_TRACE(tag);
        auto* satin = new Doc::Satin;
        // A value of its own, so that the check below proves the satin's own record was read.
        satin->rwParams().Distance = 33;
        save({Doc::shared_ptr<Doc::LayerEffect>(new Doc::InnerGlow), Doc::shared_ptr<Doc::LayerEffect>(satin),
              Doc::shared_ptr<Doc::LayerEffect>(new Doc::ColorOverlay)});
        QByteArray file = readFile(path("e.tavno"));
        const QByteArray block = parseBlock(
            parseBlock(parseBlock(parseRoot(file).first(FF::TAG_Snapshot)).first(FF::TAG_LayerGroup))
                .first(FF::TAG_RasterLayer))
                                     .first(FF::TAG_LayerEffects);
        const BlockInFile where = locate(file, block);
        ASSERT_GE(where.table, 0);
        // The first entry (the inner glow) gets the foreign tag; its flag bits stay.
        const std::uint32_t word = u32At(file, where.table);
        ASSERT_EQ(word & 0xFFFFFFu, std::uint32_t(FF::TAG_EffectInnerGlow));
        // Only the low 24 bits are the tag. The top byte is kept because bit 31 decides whether
        // the entry has the short or the long form.
        putU32(file, where.table, (word & 0xFF000000u) | tag);
        resealTable(file, where);
        writeFile(path("e.tavno"), file);
        QString error;
        const Doc::shared_ptr<Doc::Layer> back = load("e.tavno", &error);
        ASSERT_TRUE(back) << error.toStdString();
        ASSERT_EQ(back->Effects().size(), 2u);
        const auto* s = qobject_cast<const Doc::Satin*>(back->Effects()[0].get());
        ASSERT_TRUE(s);
        // Offsets are running sums, so the skipped entry's size must still count. Without it the
        // satin would be read from the start of the inner glow's record.
        EXPECT_EQ(s->Params().Distance, 33);
        EXPECT_TRUE(qobject_cast<const Doc::ColorOverlay*>(back->Effects()[1].get()));
    }
}
