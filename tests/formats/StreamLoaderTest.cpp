#include "formats/StreamLoader.h"

#include "../streams/CellPrinting.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelno::formats {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;
using Mode = eKelnoAudioDataInterpretation;

const std::string c_dataDir = std::string(KELNO_TEST_DATA_DIR) + "/streams/data/";

TEST(StreamLoader, LoadsEveryField) {
    const StreamLoadResult result = StreamLoader::Load(c_dataDir + "melody.stream.json");
    ASSERT_TRUE(result.Ok()) << result.Error();
    EXPECT_THAT(result.Error(), IsEmpty());
    const KelnoData_Scriptable& stream = **result;
    EXPECT_EQ(stream.Name(), "melody");
    EXPECT_EQ(stream.ToString(), "melody (KelnoData_Scriptable)");
    EXPECT_EQ(stream.DataInterpretation, Mode::ContinuousWithTransitions);
    EXPECT_EQ(stream.PreTransitionDuration, 0.25f);
    EXPECT_EQ(stream.PostTransitionDuration, 0.5f);
    EXPECT_EQ(stream.MinValue(), -1.0f);
    EXPECT_EQ(stream.MaxValue(), 3.5f);
    EXPECT_EQ(stream.Duration(), 4.0f);
    EXPECT_TRUE(stream.Looped());
    // Repeated time stamps are allowed; the order of the file is kept.
    EXPECT_THAT(stream.Data(), ElementsAre(KelnoDataCell(0, 1, 0.5f), KelnoDataCell(1.5f, 2, 0),
                                           KelnoDataCell(1.5f, 3, 1), KelnoDataCell(4, -1, 2)));
    // A fresh clock and empty event lists.
    EXPECT_EQ(stream.CurrentTimeStamp(), 0.0f);
    EXPECT_FALSE(stream.Active());
    EXPECT_THAT(stream.Events(), IsEmpty());
}

TEST(StreamLoader, MissingOptionalFieldsKeepNewStreamValues) {
    const StreamLoadResult result = StreamLoader::Load(c_dataDir + "minimal.stream.json");
    ASSERT_TRUE(result.Ok()) << result.Error();
    const KelnoData_Scriptable& stream = **result;
    EXPECT_EQ(stream.Name(), "minimal");  // the file's name
    EXPECT_EQ(stream.DataInterpretation, Mode::Continuous);
    EXPECT_EQ(stream.PreTransitionDuration, 0.0f);
    EXPECT_EQ(stream.PostTransitionDuration, 0.0f);
    EXPECT_EQ(stream.MinValue(), 0.0f);
    EXPECT_EQ(stream.MaxValue(), 0.0f);
    EXPECT_EQ(stream.Duration(), 0.0f);
    EXPECT_FALSE(stream.Looped());
    EXPECT_THAT(stream.Data(), IsEmpty());
}

TEST(StreamLoader, InterpretationByNameOrNumber) {
    const std::vector<std::pair<std::string, Mode>> cases{
        {"\"SingleEvents\"", Mode::SingleEvents},
        {"\"Continuous\"", Mode::Continuous},
        {"\"ContinuousWithTransitions\"", Mode::ContinuousWithTransitions},
        {"\"ContinuousParallelWithTransitions\"", Mode::ContinuousParallelWithTransitions},
        {"0", Mode::SingleEvents},
        {"1", Mode::Continuous},
        {"2", Mode::ContinuousWithTransitions},
        {"3", Mode::ContinuousParallelWithTransitions},
    };
    for (const auto& [json, mode] : cases) {
        const StreamLoadResult result =
            StreamLoader::Parse(R"({"cells": [], "interpretation": )" + json + "}", "a.stream.json");
        ASSERT_TRUE(result.Ok()) << json << ": " << result.Error();
        EXPECT_EQ(result.Value()->DataInterpretation, mode) << json;
    }
}

TEST(StreamLoader, LoadedStreamsAreShared) {
    const StreamLoadResult result =
        StreamLoader::Parse(R"({"interpretation": 0, "cells": [[0.5, 1, 0]]})", "s.stream.json");
    ASSERT_TRUE(result.Ok()) << result.Error();
    std::shared_ptr<KelnoData_Scriptable> first = *result;
    KelnoData_Scriptable* second = result.Value().get();
    first->SetTimeStamp(1.0f);
    EXPECT_EQ(second->Events().size(), 1u);
    EXPECT_EQ(second->CurrentTimeStamp(), 1.0f);
}

TEST(StreamLoader, BadContentFailsWithTheFileAndTheProblem) {
    struct Case {
        const char* json;
        const char* problem;
    };
    const std::vector<Case> cases{
        {R"({"interpretation": 0, "cells": [[0, 1, 2]],})", "invalid JSON: parse error at line 1"},
        {R"({"interpretation": 0, "cells": [[1e400, 1, 2]]})", "invalid JSON: number overflow"},
        {"", "invalid JSON"},
        {R"([1, 2, 3])", "a stream file must hold a JSON object"},
        {R"({"cells": []})", "missing required field \"interpretation\""},
        {R"({"interpretation": "Continuous"})", "missing required field \"cells\""},
        {R"({"interpretation": "Smooth", "cells": []})", "unknown interpretation \"Smooth\""},
        {R"({"interpretation": 4, "cells": []})", "unknown interpretation 4"},
        {R"({"interpretation": -1, "cells": []})", "unknown interpretation -1"},
        {R"({"interpretation": 1.0, "cells": []})", "\"interpretation\" must be a name or a whole number 0-3"},
        {R"({"interpretation": true, "cells": []})", "\"interpretation\" must be a name or a whole number 0-3"},
        {R"({"interpretation": 0, "cells": {}})", "\"cells\" must be an array"},
        {R"({"interpretation": 0, "cells": [[0, 1]]})", "cells[0] must be [timeStamp, value, secondaryValue]"},
        {R"({"interpretation": 0, "cells": [[0, 1, 2], 5]})", "cells[1] must be [timeStamp, value, secondaryValue]"},
        {R"({"interpretation": 0, "cells": [[0, 1, 2, 3]]})", "cells[0] must be [timeStamp, value, secondaryValue]"},
        {R"({"interpretation": 0, "cells": [["0", 1, 2]]})", "cells[0] time stamp must be a number"},
        {R"({"interpretation": 0, "cells": [[0, null, 2]]})", "cells[0] value must be a number"},
        {R"({"interpretation": 0, "cells": [[0, 1, 1e39]]})",
         "cells[0] secondary value (1e+39) does not fit a 32-bit float"},
        {R"({"interpretation": 0, "cells": [[0, 1, 2], [2, 1, 2], [1.5, 0, 0]]})",
         "cells[2] time stamp 1.5 is before the previous cell's 2"},
        {R"({"interpretation": 0, "cells": [], "name": 5})", "\"name\" must be a string"},
        {R"({"interpretation": 0, "cells": [], "looped": 1})", "\"looped\" must be true or false"},
        {R"({"interpretation": 0, "cells": [], "duration": "10"})", "\"duration\" must be a number"},
        {R"({"interpretation": 0, "cells": [], "minValue": []})", "\"minValue\" must be a number"},
        {R"({"interpretation": 0, "cells": [], "maxValue": -1e300})",
         "\"maxValue\" (-1e+300) does not fit a 32-bit float"},
        {R"({"interpretation": 0, "cells": [], "preTransitionDuration": false})",
         "\"preTransitionDuration\" must be a number"},
        {R"({"interpretation": 0, "cells": [], "postTransitionDuration": {}})",
         "\"postTransitionDuration\" must be a number"},
    };
    for (const Case& c : cases) {
        const StreamLoadResult result = StreamLoader::Parse(c.json, "levels/song/bad.stream.json");
        EXPECT_FALSE(result.Ok()) << c.json;
        EXPECT_THAT(result.Error(), HasSubstr(std::string("levels/song/bad.stream.json: ") + c.problem)) << c.json;
    }
}

TEST(StreamLoader, UnreadableFilesFailWithTheFileAndTheProblem) {
    struct Case {
        std::string path;
        const char* problem;
    };
    const std::vector<Case> cases{
        {c_dataDir + "absent.stream.json", "cannot open the file (No such file or directory)"},
        {c_dataDir, "cannot read the file (it is a folder, not a regular file)"},
        {c_dataDir + "truncated.stream.json", "invalid JSON: parse error at line 2"},
    };
    for (const Case& c : cases) {
        const StreamLoadResult result = StreamLoader::Load(c.path);
        EXPECT_FALSE(result.Ok()) << c.path;
        EXPECT_THAT(result.Error(), StartsWith(c.path + ": " + c.problem));
    }
}

}  // namespace
}  // namespace kelno::formats
