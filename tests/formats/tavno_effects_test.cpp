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
#include "document/effects/PerspectiveShadow.h"
#include "document/effects/Satin.h"
#include "formats/native/TagId.h"

#include <QColor>
#include <QTemporaryDir>

#include <functional>
#include <memory>

using namespace TavnoTest;

namespace {

// The fixture builds native documents in a temporary directory and looks at them from both ends. A
// test fills effects and hands them to save(), then either reads the stored records with
// effectsBlock() or brings the layer back with load(). The corruption tests put a third step
// between: they take the record from effectsBlock(), find it in the raw file and overwrite bytes
// without changing any length. The helpers share the default name e.tavno, so a second save()
// under it replaces the first.
class TavnoEffects : public FormatsTestBase {
protected:
    void SetUp() override
    {
        FormatsTestBase::SetUp();
        // A fatal failure in SetUp keeps googletest from running the test body, so no test runs
        // without its directory.
        ASSERT_TRUE(dir.isValid());
    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    // A document of one raster layer carrying the effects, saved.
    void save(const std::vector<Doc::shared_ptr<Doc::LayerEffect>>& effects, const char* name = "e.tavno")
    {
        Doc::shared_ptr<Doc::DocumentData> state = stateOf(SizeT<int>(64, 48), {});
        // The layer is filled through a raw pointer and passes to the shared pointer held before
        // it joins the document.
        auto* layer = new Doc::RasterLayer;
        layer->SetName(QStringLiteral("fx"));
        layer->SetPlane(DS::PixelPlane::ptr_t(new DS::PixelPlane(photoPlane(64, 48, 1))));
        layer->SetBlendChannels(DS::ChannelSet::standardChannels(DS::CS_RGB, true));
        // Index -1 keeps the order of the vector, which the tests rely on when they match effects
        // by position.
        for (const auto& e : effects)
            layer->AddEffect(e, -1);
        Doc::shared_ptr<Doc::Layer> held(layer);
        state->internalAddLayer(held, 0, 0, Doc::IM_Above);
        QString error;
        Doc::snapshots_t states = listOf({state}, 0);
        // ASSERT_TRUE needs a function returning void and leaves just save() when it fails; the
        // calling test goes on to its own checks.
        ASSERT_TRUE(saveThroughRegistry(path(name), states, photoPlane(64, 48, 1), &error))
            << error.toStdString();
    }

    // Returns the first child of the root group. A failed load, an empty snapshot list and an
    // empty group all give a null pointer, so a test that expects a refusal also compares the
    // message passed out through error.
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

    // Walks down one container at a time: snapshot, layer group, raster layer, effects. The result
    // has one entry per effect, with its tag and the bytes of its record.
    Parsed effectsBlock(const char* name = "e.tavno")
    {
        const Parsed root = parseBlock(
            parseBlock(parseRoot(readFile(path(name))).first(FF::TAG_Snapshot)).first(FF::TAG_LayerGroup));
        return parseBlock(parseBlock(root.first(FF::TAG_RasterLayer)).first(FF::TAG_LayerEffects));
    }

    QTemporaryDir dir;
};

} // namespace

// Fixes the layout byte for byte, since a round trip alone would not notice a writer and a reader
// that changed together. The test sets just the mode and the opacity, so the colour and the
// integers 10, 45, 0 and 0 are those of a new DropShadow.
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
    // The head takes 1 + 4 + 4 = 9 bytes, with 0.75 stored as the little-endian float 0000403F.
    // The colour takes 14, a length (0E) that counts its own byte, and the integers 4 * 4 = 16: 39
    // in all.
    const QByteArray want = hex("00") + le32(5) + hex("0000403F") + hex("0E02 00000000 00000000 00000000") +
                            hex("0A000000 2D000000 00000000 00000000");
    EXPECT_EQ(want.size(), 39);
    EXPECT_EQ(effects.subs[0].bytes, want);
}

// In both records the position is the last byte: 2 is stored as 03 and 0 as 01. That leaves a
// stored 0 free of meaning as a position.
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
    EXPECT_TRUE(parseBlock(root.first(FF::TAG_RasterLayer)).first(FF::TAG_LayerEffects).isEmpty());
}

TEST_F(TavnoEffects, every_kind_comes_back_equal_in_order_with_its_disabled_flag)
{
    std::vector<Doc::shared_ptr<Doc::LayerEffect>> effects;
    // Takes ownership of the effect, so its parameters are set before the call. The opacity 0.5 is
    // exact in a float and comes back without rounding.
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
    stroke->rwParams().Smooth = -4;
    stroke->rwParams().Border = 12;
    stroke->rwParams().Position = 2;
    add(stroke, false);
    auto* drop = new Doc::DropShadow;
    drop->rwParams().Distance = 21;
    drop->rwParams().Angle = -30;
    drop->rwParams().Spread = 40;
    // The largest 32-bit signed value; with the negative angle above it covers both the sign and
    // the full width of the stored integers.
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
    // The vector still shares the saved effects, so the originals serve as the expected values.
    // Comparing the metaObject pointers checks the exact class, beyond the effect type.
    for (std::size_t i = 0; i < effects.size(); ++i) {
        SCOPED_TRACE(effects[i]->Name().toStdString());
        const Doc::LayerEffect* b = back->Effects()[i].get();
        EXPECT_EQ(b->GetLayerEffectType(), effects[i]->GetLayerEffectType());
        EXPECT_EQ(b->metaObject(), effects[i]->metaObject());
        EXPECT_TRUE(b->IsEqualParameters(effects[i].get()));
        EXPECT_EQ(b->IsDisabled(), effects[i]->IsDisabled());
    }
    // Entry 1 is the stroke, added second. Its combiner has a class of its own, which the reader
    // has to create again.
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
    // The record must occur once in the file, or the patch could land in another copy of the same
    // bytes.
    ASSERT_EQ(file.indexOf(record, at + 1), -1);
    // The opacity follows one byte and the four-byte mode, hence offset 5. The new value is a
    // valid float out of range, so the load succeeds and the value is clamped to 1.
    file.replace(at + 5, 4, hex("0000C03F")); // 1.5
    writeFile(path("e.tavno"), file);
    QString error;
    const Doc::shared_ptr<Doc::Layer> back = load("e.tavno", &error);
    ASSERT_TRUE(back) << error.toStdString();
    ASSERT_EQ(back->Effects().size(), 1u);
    EXPECT_EQ(back->Effects()[0]->ResultCombiner()->OpacityCoeff(), 1.0f);
}

// A byte in range decodes to byte - 1, so 3 gives 2. Outside the range the kinds differ: Bevel
// with 7 stays at 0 and Scarf with 0 stays at 2, their own defaults, while the stroke with 9 gets
// 0.
TEST_F(TavnoEffects, position_bytes_out_of_range_keep_the_relief_default_and_give_the_stroke_zero)
{
    struct Row {
        // A factory instead of an object, because save() takes over the effect and each row needs
        // a new one.
        std::function<Doc::LayerEffect*()> make;
        unsigned char byte;
        int position;
    };
    const Row rows[] = {
        {[] { return new Doc::Bevel; }, 7, 0},      {[] { return new Doc::Scarf; }, 0, 2},
        {[] { return new Doc::Emboss; }, 3, 2},     {[] { return new Doc::ColorStroke; }, 1, 0},
        {[] { return new Doc::ColorStroke; }, 3, 2}, {[] { return new Doc::ColorStroke; }, 9, 0},
    };
    for (const Row& r : rows) {
        Doc::LayerEffect* e = r.make();
        // The name is read before the save: the temporary vector passed there owns the effect, and
        // e is not used after it.
        SCOPED_TRACE(e->Name().toStdString() + " byte " + std::to_string(r.byte));
        save({Doc::shared_ptr<Doc::LayerEffect>(e)});
        QByteArray file = readFile(path("e.tavno"));
        const QByteArray record = effectsBlock().subs.at(0).bytes;
        const int at = file.indexOf(record);
        ASSERT_GE(at, 0);
        file[at + record.size() - 1] = char(r.byte);
        writeFile(path("e.tavno"), file);
        QString error;
        const Doc::shared_ptr<Doc::Layer> back = load("e.tavno", &error);
        ASSERT_TRUE(back) << error.toStdString();
        ASSERT_EQ(back->Effects().size(), 1u);
        const Doc::LayerEffect* b = back->Effects()[0].get();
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
    // The colour begins at offset 9, after the head. A length of 64 makes it end at 9 + 64 = 73,
    // past the end of the effect's record, whose own stored size is unchanged.
    file[at + 9] = char(0x40); // the colour's length byte
    writeFile(path("e.tavno"), file);
    QString error;
    EXPECT_FALSE(load("e.tavno", &error));
    EXPECT_EQ(error, QStringLiteral("Read beyond of file!"));
}
