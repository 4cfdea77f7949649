#include "GameTestLevels.h"

#include "../platform/files/ScopedEnvironment.h"
#include "game/KelnoAudioGame.h"
#include "game/LevelPointsLabel.h"
#include "game/SpringToy.h"
#include "game/TrackBuilder.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/Log.h"
#include "platform/files/TemporaryFolder.h"
#include "platform/input/Input.h"
#include "platform/render/WorldLabel.h"
#include "save/GorvaSaveData.h"
#include "scenes/GameScene.h"
#include "scenes/UserLevelsRescan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

namespace kelno {
namespace {

using platform::Scene;
using platform::SceneObject;
using testing::MakeLevel;

constexpr int c_width = 1280;

class GameFlow : public ::testing::Test {
protected:
    // Redirects the data folder to a temporary one before a scene is built, so bests written here
    // stay out of the real save.
    void SetUp() override { m_environment.Set("KELNO_DATA_DIR", m_data.Path().string()); }

    void Open(std::vector<std::shared_ptr<LevelScriptable>> levels, float frameTime = 1.0f / 60.0f) {
        // The old references and driver go before the scene they refer to is replaced. The new
        // scene has to exist before Input() is used, since that asks the scene for its service.
        m_refs = {};
        m_driver.reset();
        m_scene = std::make_unique<Scene>();
        m_driver = std::make_unique<platform::HeadlessDriver>(*m_scene, frameTime);
        Input().SetScreenSize(c_width, 720);
        m_refs = GameScene::Build(*m_scene, std::move(levels));
        platform::AttachHeadlessAudio(*m_driver, *m_scene);
    }
    platform::Input& Input() { return m_scene->Service<platform::Input>(); }
    KelnoAudioGame& Game() { return *m_refs.Game; }
    // The screen counts as six units wide with 0 in the middle: offset 0.6 gives 128 + 640 = 768
    // pixels, and 2.9 gives about 1259, still inside 1280.
    void Steer(float offset) { Input().SetPointer(true, offset * c_width / 6.0f + c_width / 2, 0); }
    void Step(int frames = 1) { m_driver->Step(frames); }
    // Through the three-second countdown: the song starts on its last frame.
    void RunCountdown() {
        // 400 frames are about 6.7 s at 60 frames a second, ample for three seconds; the bound
        // ends a countdown that is stuck. A failed assertion leaves this helper, not the calling
        // test.
        for (int i = 0; i < 400 && Game().Cooldown() > 0.0f; ++i) Step();
        ASSERT_LE(Game().Cooldown(), 0.0f);
    }
    // Until the next landing is scored; returns its points.
    int NextLanding() {
        // Waits for the platform index to move on rather than for a fixed time, and returns the
        // difference in points, so earlier landings do not matter. It gives up after 600 frames,
        // ten seconds at the default rate.
        const int index = Game().CurrentPlatformIndex();
        const int before = Game().Points();
        for (int i = 0; i < 600 && Game().CurrentPlatformIndex() == index; ++i) Step();
        EXPECT_EQ(Game().CurrentPlatformIndex(), index + 1);
        return Game().Points() - before;
    }
    std::string Text(const platform::Ref<platform::UiLabel>& label) { return label ? label->Text() : "<none>"; }

    platform::TemporaryFolder m_data;
    platform::testing::ScopedEnvironment m_environment;
    std::unique_ptr<Scene> m_scene;
    std::unique_ptr<platform::HeadlessDriver> m_driver;
    GameSceneRefs m_refs;
};

TEST_F(GameFlow, LandingOffsetsScoreByDistanceFromThePlatformCentre) {
    // The expected points fit a straight fall from 100 at 0.075 to 0 at 0.5, rounded up: 0.15
    // gives 0.35 / 0.425 = 82.4 %, so 83. The two offsets past 0.5 cost 10 points, however far out
    // they are.
    struct Case {
        float offset;
        int points;
    } cases[] = {{0.0f, 100}, {0.075f, 100}, {0.15f, 83}, {0.25f, 59}, {0.5f, 0}, {0.6f, -10}, {2.9f, -10}};
    for (const auto& c : cases) {
        Open({MakeLevel("Lanes", 6.0f)});
        ASSERT_TRUE(m_refs.LevelButton(0)->Click());
        RunCountdown();
        Steer(c.offset);
        EXPECT_EQ(NextLanding(), c.points) << "offset " << c.offset;
    }
}

TEST_F(GameFlow, ScoreLineShowsTotalRemainingRankAndAverage) {
    Open({MakeLevel("Fifty", 50.0f)});
    m_refs.LevelButton(0)->Click();
    ASSERT_EQ(m_refs.Track->SamplesCount(), 50);
    RunCountdown();
    Steer(0.0f);
    EXPECT_EQ(NextLanding(), 100);
    // After one landing there is no average yet. From then on the average lags one landing behind
    // the total: at 180 points it is 100 / 1 = 100.0, and at 170 points it is 180 / 2 = 90.0,
    // which gives rank A.
    EXPECT_EQ(Text(Game().SceneSetup().PointsLabel), "<size=150%>100\n<size=65%>49 | ? (0)");
    Steer(0.1625f);
    EXPECT_EQ(NextLanding(), 80);
    EXPECT_EQ(Text(Game().SceneSetup().PointsLabel), "<size=150%>180\n<size=65%>48 | S (100.0)");
    Steer(0.6f);
    EXPECT_EQ(NextLanding(), -10);
    EXPECT_EQ(Text(Game().SceneSetup().PointsLabel), "<size=150%>170\n<size=65%>47 | A (90.0)");
}

TEST_F(GameFlow, RanksAndLabelColoursFollowTheTables) {
    Open({MakeLevel("Ranks", 6.0f)});
    // 92 and 91.9 sit on either side of the limit for S. NaN compares false with every number, so
    // it has to end up in the last rank.
    struct Case {
        float score;
        const char* rank;
    } cases[] = {{100, "S"}, {92, "S"}, {91.9f, "A"}, {80, "A"}, {65, "B"},
                 {45, "C"},  {10, "D"}, {0, "D"},     {-5, "E"}, {std::nanf(""), "E"}};
    for (const auto& c : cases) EXPECT_EQ(Game().GetRank(c.score), c.rank) << c.score;

    m_refs.LevelButton(0)->Click();
    RunCountdown();
    Steer(2.9f);  // beside every platform
    EXPECT_EQ(NextLanding(), -10);
    SceneObject* label = m_scene->Find("Points Label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetComponent<platform::WorldLabel>()->Text(), "-10");
    EXPECT_EQ(label->GetComponent<platform::WorldLabel>()->GetColor(), GameScene::RankColors().back());
    Steer(0.0f);
    NextLanding();
    // The label of the first landing may still be in the scene, and a search by name could return
    // that one, so the newest root object is taken instead.
    SceneObject* second = m_scene->Root(m_scene->RootCount() - 1).Name() == "Points Label"
                              ? &m_scene->Root(m_scene->RootCount() - 1)
                              : nullptr;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetComponent<platform::WorldLabel>()->GetColor(), GameScene::RankColors().front());
}

TEST_F(GameFlow, CountdownStepsFallOnTheFrameThatReachesThem) {
    // At each rate the label turns to 3, 2 and 1 and the song starts on the first
    // frame whose real time reaches 0.75, 1.5, 2.25 and 3 s.
    for (int fps : {30, 60, 90, 144, 1000}) {
        Open({MakeLevel("Count", 6.0f)}, 1.0f / static_cast<float>(fps));
        m_refs.LevelButton(0)->Click();
        EXPECT_EQ(m_scene->Time().TimeScale(), 0.0f);
        EXPECT_EQ(Text(Game().SceneSetup().CountDown), "");
        std::vector<std::pair<std::string, long>> changes;
        long frame = 0;
        for (; frame < 4 * fps && Game().Cooldown() > 0.0f; ++frame) {
            Step();
            const std::string text = Text(Game().SceneSetup().CountDown);
            if (changes.empty() || changes.back().first != text) changes.push_back({text, frame + 1});
            if (text == "1") {
                EXPECT_FALSE(Game().Audio()->IsPlaying()) << fps << " fps";
                EXPECT_FALSE(Game().SceneSetup().ProgressBar->Owner().ActiveSelf()) << fps << " fps";
            }
        }
        // The first frame at or past k quarters of three seconds: ceil(k * 0.75 * fps).
        const auto reaching = [fps](long quarters) { return (quarters * 3 * fps + 3) / 4; };
        const std::vector<std::pair<std::string, long>> expected{
            {"4", 1}, {"3", reaching(1)}, {"2", reaching(2)}, {"1", reaching(3)}, {"", reaching(4)}};
        EXPECT_EQ(changes, expected) << fps << " fps";
        EXPECT_TRUE(Game().Audio()->IsPlaying()) << fps << " fps";
        EXPECT_TRUE(Game().SceneSetup().ProgressBar->Owner().ActiveSelf()) << fps << " fps";
        EXPECT_EQ(m_scene->Time().TimeScale(), 1.0f) << fps << " fps";
    }
}

TEST_F(GameFlow, PauseFreezesTheSongAndResumesThroughACountdown) {
    Open({MakeLevel("Pause", 20.0f)});
    m_refs.LevelButton(0)->Click();
    RunCountdown();
    Step(120);
    m_refs.PauseButton->Click();
    EXPECT_TRUE(Game().IsPaused());
    EXPECT_TRUE(m_refs.PauseMenu->ActiveSelf());
    EXPECT_FALSE(m_refs.Ingame->ActiveSelf());
    const float paused = Game().Audio()->Time();
    const float timer = Game().Timer();
    const int index = Game().CurrentPlatformIndex();
    Step(300);
    EXPECT_FALSE(Game().Audio()->IsPlaying());
    EXPECT_EQ(Game().Audio()->Time(), paused);
    EXPECT_EQ(Game().Timer(), timer);
    EXPECT_EQ(Game().CurrentPlatformIndex(), index);

    m_refs.ResumeButton->Click();
    EXPECT_FALSE(m_refs.PauseMenu->ActiveSelf());
    std::vector<std::string> shown;
    for (int i = 0; i < 400 && Game().Cooldown() > 0.0f; ++i) {
        Step();
        const std::string text = Text(Game().SceneSetup().CountDown);
        // Keeps a text only when it differs from the last one, so about 180 frames shrink to the
        // sequence of numbers.
        if (shown.empty() || shown.back() != text) shown.push_back(text);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"4", "3", "2", "1", ""}));
    EXPECT_TRUE(Game().Audio()->IsPlaying());
    // The song continues where it stopped; the frame that started it has already played.
    EXPECT_NEAR(Game().Audio()->Time(), paused + 1.0f / 60.0f, 1e-4f);
    Step(60);
    EXPECT_NEAR(Game().Audio()->Time(), paused + 61.0f / 60.0f, 1e-3f);
}

TEST_F(GameFlow, ResumingAfterTheClipHasEndedGoesOnToTheFinish) {
    // A clip that ends a second after the melody, and one shorter than the
    // melody: paused half a second after the clip's end, the run resumes with
    // the time that was left to the finish (melody + 2 s), not the song again.
    struct Case {
        const char* name;
        float melody;
        float clip;
    } cases[] = {{"Longer", 6.0f, 7.0f}, {"Shorter", 6.0f, 4.0f}};
    constexpr float c_frame = 1.0f / 60.0f;
    for (const auto& c : cases) {
        Open({MakeLevel(c.name, c.melody, 60.0f, {}, c.clip)});
        m_refs.LevelButton(0)->Click();
        RunCountdown();
        Steer(0.0f);
        const int platforms = m_refs.Track->SamplesCount();
        while (Game().Timer() < c.clip + 0.5f && !m_refs.SummaryScreen->ActiveSelf()) Step();
        ASSERT_FALSE(m_refs.SummaryScreen->ActiveSelf()) << "clip " << c.clip;
        ASSERT_FALSE(Game().Audio()->IsPlaying()) << "clip " << c.clip;
        const float pausedAt = Game().Timer();
        const int index = Game().CurrentPlatformIndex();
        const platform::Vector3 camera = Game().SceneSetup().Camera->GetTransform().Position();

        m_refs.PauseButton->Click();
        Step(90);
        m_refs.ResumeButton->Click();
        RunCountdown();
        EXPECT_FALSE(Game().Audio()->IsPlaying()) << "clip " << c.clip;
        EXPECT_NEAR(Game().Timer(), pausedAt, c_frame) << "clip " << c.clip;
        EXPECT_EQ(Game().CurrentPlatformIndex(), index) << "clip " << c.clip;
        EXPECT_GE(Game().SceneSetup().Camera->GetTransform().Position().z, camera.z) << "clip " << c.clip;

        const float left = c.melody + 2.0f - pausedAt;
        int frames = 0;
        for (; frames < 3600 && !m_refs.SummaryScreen->ActiveSelf(); ++frames) {
            const float before = Game().Timer();
            Step();
            EXPECT_GE(Game().Timer(), before) << "clip " << c.clip << ": the song time ran back";
        }
        ASSERT_TRUE(m_refs.SummaryScreen->ActiveSelf()) << "clip " << c.clip;
        EXPECT_LE(static_cast<float>(frames) * c_frame, left + 2.0f * c_frame) << "clip " << c.clip;
        EXPECT_GE(static_cast<float>(frames) * c_frame, left - 2.0f * c_frame) << "clip " << c.clip;
        EXPECT_EQ(Game().CurrentPlatformIndex(), platforms) << "clip " << c.clip;
        EXPECT_GT(Game().Points(), 0) << "clip " << c.clip;
        EXPECT_EQ(ZRM::GorvaSaveData::GetIntValue(std::string(c.name) + "_HIGHSCORE", 0), Game().Points());
    }
}

TEST_F(GameFlow, StartingALevelDuringARunStartsAfresh) {
    Open({MakeLevel("First", 20.0f), MakeLevel("Second", 10.0f, 120.0f)});
    m_refs.LevelButton(0)->Click();
    RunCountdown();
    Steer(0.0f);
    NextLanding();
    platform::AudioPlayer* song = Game().Audio();
    // This reference turns false once its object is destroyed, which shows below that the old
    // track is gone.
    platform::Ref<SceneObject> oldPlatform = m_refs.Track->Samples().front();
    ASSERT_GT(Game().Points(), 0);

    Game().StartNewGame(1);
    // No frame is stepped after the restart, so all of this has to be done inside StartNewGame.
    EXPECT_FALSE(oldPlatform);
    EXPECT_EQ(Game().Points(), 0);
    EXPECT_EQ(Game().Timer(), 0.0f);
    EXPECT_EQ(Game().CurrentPlatformIndex(), 0);
    EXPECT_EQ(Game().Cooldown(), 3.0f);
    EXPECT_EQ(Game().Audio(), song);
    EXPECT_EQ(song->Clip()->Name(), "Second");
    EXPECT_EQ(song->Time(), 0.0f);
    EXPECT_EQ(m_refs.Track->SamplesCount(), 20);
    EXPECT_EQ(m_refs.Spring->GetTransform().Position(), platform::Vector3(0, 0, -5));
}

TEST_F(GameFlow, TheSummaryShowsTwoSecondsAfterTheMelodyAndSavesANewBest) {
    Open({MakeLevel("Short", 3.0f)});
    m_refs.LevelButton(0)->Click();
    RunCountdown();
    Steer(0.0f);
    while (!m_refs.SummaryScreen->ActiveSelf() && Game().Timer() < 10.0f) {
        Step();
        if (m_refs.SummaryScreen->ActiveSelf()) break;
        // While the summary is hidden, the timer may pass 3 s of melody plus 2 s by one frame at
        // the most. The break above skips this check on the frame that shows the screen.
        EXPECT_LE(Game().Timer(), 5.0f + 1.0f / 60.0f);
    }
    ASSERT_TRUE(m_refs.SummaryScreen->ActiveSelf());
    EXPECT_GT(Game().Timer(), 5.0f);
    EXPECT_EQ(Game().Points(), 300);
    // The summary shows the best from before this run, 0, although 300 is already saved and listed
    // on the level's row.
    EXPECT_EQ(Text(Game().SceneSetup().Summary), "Short\n\nPOINTS\n300<size=50%>\nBEST: 0<size=100%>\n\nRANK: S");
    EXPECT_EQ(ZRM::GorvaSaveData::GetIntValue("Short_HIGHSCORE", 0), 300);
    EXPECT_EQ(ZRM::GorvaSaveData::GetStringValue("Short_RANK").value_or(""), "S");
    EXPECT_EQ(m_scene->Time().TimeScale(), 1.0f);
    EXPECT_FALSE(m_refs.Ingame->ActiveSelf());
    auto* score = m_refs.LevelSelectionList->Child(0).FindChild("Score")->GetComponent<platform::UiLabel>();
    EXPECT_EQ(score->Text(), "BEST: 300");

    // Replay: the same level, the summary hidden, and a worse run keeps the best.
    m_refs.ReplayButton->Click();
    EXPECT_FALSE(m_refs.SummaryScreen->ActiveSelf());
    EXPECT_EQ(Game().LevelData()->TrackName, "Short");
    RunCountdown();
    Steer(2.9f);
    for (int i = 0; i < 600 && !m_refs.SummaryScreen->ActiveSelf(); ++i) Step();
    EXPECT_EQ(Game().Points(), -30);
    EXPECT_EQ(Text(Game().SceneSetup().Summary), "Short\n\nPOINTS\n-30<size=50%>\nBEST: 300<size=100%>\n\nRANK: E");
    EXPECT_EQ(ZRM::GorvaSaveData::GetIntValue("Short_HIGHSCORE", 0), 300);

    m_refs.SummaryBackButton->Click();
    EXPECT_TRUE(m_refs.LevelSelection->ActiveSelf());
    EXPECT_FALSE(Game().Owner().ActiveSelf());
}

// The streak counts scoring landings in a row; a miss ends it. The longest of
// a run shows on a line of its own under the summary, whose text stays, and
// the longest per song is kept in its own save cell, never made shorter.
TEST_F(GameFlow, TheStreakCountsScoringLandingsAndTheLongestIsSavedBesideTheBest) {
    Open({MakeLevel("Streaky", 8.0f)});
    m_refs.LevelButton(0)->Click();
    RunCountdown();
    struct Landing {
        float steer;
        int streak;
    } landings[] = {{0.0f, 1}, {0.0f, 2}, {0.0f, 3}, {2.9f, 0}, {0.0f, 1}, {0.0f, 2}};
    for (const Landing& landing : landings) {
        Steer(landing.steer);
        const int points = NextLanding();
        EXPECT_EQ(points > 0, landing.streak > 0) << points;
        EXPECT_EQ(Game().Streak(), landing.streak);
        EXPECT_EQ(Text(Game().SceneSetup().StreakLabel),
                  landing.streak >= 2 ? "STREAK " + std::to_string(landing.streak) : "");
    }
    const int score = Game().Points();
    Steer(2.9f);  // the rest miss
    for (int i = 0; i < 60 * 20 && !m_refs.SummaryScreen->ActiveSelf(); ++i) Step();
    ASSERT_TRUE(m_refs.SummaryScreen->ActiveSelf());
    EXPECT_EQ(Game().LongestStreak(), 3);
    EXPECT_LT(Game().Points(), score);
    EXPECT_EQ(Text(Game().SceneSetup().Summary).rfind("Streaky\n\nPOINTS\n", 0), 0u);
    EXPECT_EQ(Text(Game().SceneSetup().SummaryStreak), "LONGEST STREAK: 3  (BEST 3)");
    EXPECT_EQ(ZRM::GorvaSaveData::GetIntValue("Streaky_LONGESTSTREAK", -1), 3);

    // A run of misses keeps the saved longest.
    m_refs.ReplayButton->Click();
    EXPECT_EQ(Game().Streak(), 0);
    RunCountdown();
    Steer(2.9f);
    for (int i = 0; i < 60 * 20 && !m_refs.SummaryScreen->ActiveSelf(); ++i) Step();
    ASSERT_TRUE(m_refs.SummaryScreen->ActiveSelf());
    EXPECT_EQ(Text(Game().SceneSetup().SummaryStreak), "LONGEST STREAK: 0  (BEST 3)");
    EXPECT_EQ(ZRM::GorvaSaveData::GetIntValue("Streaky_LONGESTSTREAK", -1), 3);
}

TEST_F(GameFlow, LevelButtonsAreListedWithTheirSavedBest) {
    Open({MakeLevel("Alpha", 185.7f, 60.0f, {}, 185.7f), MakeLevel("Beta", 10.0f), MakeLevel("Alpha", 12.0f)});
    SceneObject& list = *m_refs.LevelSelectionList;
    ASSERT_EQ(list.ChildCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(list.Child(i).GetTransform().LocalPosition().y, -150.0f * static_cast<float>(i));
    EXPECT_EQ(list.GetComponent<platform::UiRect>()->GetRect().Size.y, 450.0f);
    auto label = [&](int i, const char* name) {
        return list.Child(i).FindChild(name)->GetComponent<platform::UiLabel>()->Text();
    };
    EXPECT_EQ(label(0, "Title"), "Alpha  |  185s");
    EXPECT_EQ(label(0, "Score"), "BEST: 0");
    EXPECT_EQ(label(0, "Rank"), "");
    EXPECT_TRUE(m_refs.LevelSelection->ActiveSelf());
    EXPECT_FALSE(Game().Owner().ActiveSelf());

    // Two levels of one name share their best.
    ZRM::GorvaSaveData::SetIntValue("Alpha_HIGHSCORE", 1234, true);
    ZRM::GorvaSaveData::SetStringValue("Alpha_RANK", std::string("A"), true);
    Game().RefreshLevelButtons();
    EXPECT_EQ(label(2, "Score"), "BEST: 1234");
    EXPECT_EQ(label(2, "Rank"), "A");
    EXPECT_EQ(label(1, "Score"), "BEST: 0");
}

TEST_F(GameFlow, AnIndexOutsideTheListStartsNothing) {
    Open({MakeLevel("Only", 5.0f)});
    platform::ScopedLogCapture capture;
    // With one level, 0 is the only valid index; 3 and -1 each log an error and leave the game
    // inactive and without a level.
    Game().StartNewGame(3);
    Game().StartNewGame(-1);
    EXPECT_EQ(capture.Sink().Texts(platform::eLogLevel::Error).size(), 2u);
    EXPECT_TRUE(capture.Sink().Contains("Start New Game -> Level Index: 3"));
    EXPECT_FALSE(Game().Owner().ActiveSelf());
    EXPECT_EQ(Game().LevelData(), nullptr);
    Game().StartNewGame(0);
    EXPECT_TRUE(capture.Sink().Contains("Start New Game -> Level: Only"));
    EXPECT_TRUE(capture.Sink().Contains("SamplesCount: 5"));
}

TEST_F(GameFlow, ARefusedHopScoresFull) {
    Open({MakeLevel("Busy", 6.0f)});
    m_refs.LevelButton(0)->Click();
    RunCountdown();
    Steer(2.9f);
    m_refs.Spring->GoTo({0, 0, 0}, 100.0f, 0.0f);  // a hop that is still running at the next platform
    // Steered to 2.9, a normal landing would cost 10 points, so 100 shows that the refusal and not
    // the position decided the score.
    EXPECT_EQ(NextLanding(), 100);
}

// A hop lasts 90 % of the music time to the next platform, counted from when
// it should have started: a landing seen late by a frame is that much shorter,
// never shorter by the distance the track ran on meanwhile.
TEST_F(GameFlow, HopsLastNinetyPercentOfTheBeatWhateverTheFrameRate) {
    struct Case {
        float fps, bpm;
    } cases[] = {{60, 60}, {30, 120}, {20, 90}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.fps << " fps, " << c.bpm << " bpm");
        const float frame = 1.0f / c.fps;
        Open({MakeLevel("Steady", 12.0f, c.bpm)}, frame);
        m_refs.LevelButton(0)->Click();
        RunCountdown();
        NextLanding();
        NextLanding();  // the second hop, between two platforms a beat apart
        int frames = 0;
        while (m_refs.Spring->Swinging() && frames < 1000) {
            Step();
            ++frames;
        }
        const float expected = 0.9f * 60.0f / c.bpm;
        EXPECT_NEAR(static_cast<float>(frames) * frame, expected, frame * 1.01f);
    }
}

TEST_F(GameFlow, AOnePlatformLevelHopsForNinetyPercentOfASecond) {
    Open({MakeLevel("Single", 0.5f)});
    m_refs.LevelButton(0)->Click();
    ASSERT_EQ(m_refs.Track->SamplesCount(), 1);
    RunCountdown();
    EXPECT_EQ(NextLanding(), 100);
    EXPECT_TRUE(m_refs.Spring->Swinging());
    // The hop takes 0.9 s or 54 frames, so it has to be over after 60.
    Step(60);
    EXPECT_FALSE(m_refs.Spring->Swinging());
}

TEST_F(GameFlow, ALevelImportedWhileTheGameRunsJoinsTheListAndAReimportTakesItsPlace) {
    Open({MakeLevel("Bundled", 6.0f)});
    auto imported = MakeLevel("Imported", 6.0f);
    imported->SourcePath = "/levels/imported/imported.level.json";
    Game().AddLevel(imported);
    ASSERT_NE(m_refs.LevelButton(1), nullptr);
    EXPECT_EQ(m_refs.LevelButton(2), nullptr);
    auto again = MakeLevel("Imported again", 8.0f);
    // The source path, not the name, marks this as the same level, so it replaces entry 1 and the
    // list stays at two.
    again->SourcePath = imported->SourcePath;
    Game().AddLevel(again);
    EXPECT_EQ(m_refs.LevelButton(2), nullptr);
    ASSERT_EQ(Game().LevelsList().size(), 2u);
    EXPECT_EQ(Game().LevelsList()[1], again);
    // The button in that place has to start the new level, not the one it was first made for.
    ASSERT_TRUE(m_refs.LevelButton(1)->Click());
    EXPECT_EQ(Game().LevelData(), again);
}

// A song imported from a terminal while the game runs: the list takes it the
// next time it is shown, or within a few seconds while it stays shown; a
// reimport replaces its button's level and an import still in progress (a
// hidden folder) is left alone.
TEST_F(GameFlow, SongsImportedFromATerminalJoinTheListWhenItIsShown) {
    namespace fs = std::filesystem;
    const fs::path demo = fs::path(KELNO_TEST_DATA_DIR) / "game" / "levels" / "demo";
    const fs::path levels = m_data.Path() / "levels";
    auto import = [&](const std::string& name) { fs::copy(demo, levels / name, fs::copy_options::recursive); };
    fs::create_directories(levels);
    import("first");
    Open({MakeLevel("Bundled", 6.0f)});
    auto watch = std::make_unique<UserLevelsWatch>(levels);
    ASSERT_EQ(watch->Changed().size(), 1u);  // the look the list was built from
    auto& rescan = m_scene->CreateObject("Rescan", m_refs.LevelSelection.Get()).AddComponent<UserLevelsRescan>();
    rescan.Configure(Game(), std::move(watch));
    ASSERT_TRUE(m_refs.LevelButton(0)->Click());  // playing: the list is hidden
    Step();
    import("second");
    import(".third.import-1-0");
    Step(5 * 60);
    EXPECT_EQ(m_refs.LevelButton(1), nullptr) << "the hidden list changed";
    GameScene::BackToMenu(m_refs);
    Step();
    ASSERT_NE(m_refs.LevelButton(1), nullptr) << "the list shown again lacks the imported song";
    EXPECT_EQ(m_refs.LevelButton(2), nullptr);
    EXPECT_EQ(Game().LevelsList()[1]->SourcePath.parent_path().filename(), "second");

    // While the list stays shown: a new song within a few seconds, and a reimport in place.
    const auto before = Game().LevelsList()[1];
    fs::rename(levels / ".third.import-1-0", levels / "third");
    fs::last_write_time(levels / "second" / "demo.level.json",
                        fs::last_write_time(levels / "second" / "demo.level.json") + std::chrono::seconds(5));
    Step(static_cast<int>(UserLevelsRescan::c_everySeconds * 60) + 2);
    ASSERT_EQ(Game().LevelsList().size(), 3u);
    EXPECT_NE(Game().LevelsList()[1], before);
    EXPECT_EQ(Game().LevelsList()[2]->SourcePath.parent_path().filename(), "third");
    EXPECT_EQ(rescan.Rescan(), 0) << "nothing changed since the last look";
}

}  // namespace
}  // namespace kelno
