#include "formats/StreamFileWriter.h"

#include "formats/StreamLoader.h"

#include <gtest/gtest.h>

#include <limits>

namespace kelno::formats {
namespace {

TEST(StreamFileWriter, StreamLoaderReadsBackTheSameStream) {
    KelnoData_Scriptable stream("odd \"name\"\\");
    stream.DataInterpretation = eKelnoAudioDataInterpretation::ContinuousParallelWithTransitions;
    stream.PreTransitionDuration = 0.1f;
    stream.PostTransitionDuration = 0.35f;
    // Floats that print long in decimal, tiny and huge ones, and a negative zero.
    const std::vector<KelnoDataCell> cells{{0.0f, -0.0f, 1e-7f},
                                           {0.1f, 1.0f / 3.0f, std::numeric_limits<float>::min()},
                                           {0.1f, 123456.789f, -2.5f},
                                           {97.33333f, std::numeric_limits<float>::max(), 0.3f}};
    stream.SetData(cells);
    stream.SetMinValue(-0.0f);
    stream.SetMaxValue(std::numeric_limits<float>::max());
    stream.SetDuration(97.33333f);
    stream.SetLooped(true);

    const StreamLoadResult loaded = StreamLoader::Parse(StreamFileWriter::ToJson(stream), "x.stream.json");
    ASSERT_TRUE(loaded.Ok()) << loaded.Error();
    const KelnoData_Scriptable& back = **loaded;
    EXPECT_EQ(back.Name(), stream.Name());
    EXPECT_EQ(back.DataInterpretation, stream.DataInterpretation);
    EXPECT_EQ(back.PreTransitionDuration, 0.1f);
    EXPECT_EQ(back.PostTransitionDuration, 0.35f);
    EXPECT_EQ(back.MinValue(), 0.0f);
    EXPECT_EQ(back.MaxValue(), std::numeric_limits<float>::max());
    EXPECT_EQ(back.Duration(), 97.33333f);
    EXPECT_TRUE(back.Looped());
    EXPECT_EQ(back.Data(), cells);
}

TEST(StreamFileWriter, AnEmptyStreamIsStillAStream) {
    KelnoData_Scriptable stream("empty");
    stream.DataInterpretation = eKelnoAudioDataInterpretation::Continuous;
    const StreamLoadResult loaded = StreamLoader::Parse(StreamFileWriter::ToJson(stream), "empty.stream.json");
    ASSERT_TRUE(loaded.Ok()) << loaded.Error();
    EXPECT_TRUE(loaded.Value()->Data().empty());
    EXPECT_EQ(loaded.Value()->DataInterpretation, eKelnoAudioDataInterpretation::Continuous);
}

TEST(StreamFileWriter, ReportsAFileItCannotWrite) {
    KelnoData_Scriptable stream("s");
    platform::Result<void> written = StreamFileWriter::Write("/nonexistent-folder/s.stream.json", stream);
    EXPECT_FALSE(written);
    EXPECT_NE(written.Error().find("/nonexistent-folder/s.stream.json"), std::string::npos) << written.Error();
}

}  // namespace
}  // namespace kelno::formats
