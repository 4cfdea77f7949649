#include "platform/core/Behaviour.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/math/Rotation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace platform {
namespace {

// Records every hook it sees, with a tag, into a shared journal.
class Recorder : public Behaviour {
public:
    // The journal is held by reference and must outlive the recorder. The tests declare it before
    // the scene for that reason, since locals are destroyed in reverse order.
    Recorder(std::vector<std::string>& journal, std::string tag) : m_journal(journal), m_tag(std::move(tag)) {}
    int Setting = 0;
    // A copy of Setting taken inside OnCreate; -1 means that hook has not run. It tells a field
    // set before creation from one set after.
    int SettingAtCreate = -1;

protected:
    void OnCreate() override {
        SettingAtCreate = Setting;
        Note("create");
    }
    void OnEnable() override { Note("enable"); }
    void OnDisable() override { Note("disable"); }
    void OnFirstFrame() override { Note("first"); }
    void OnFrame() override { Note("frame"); }
    void OnDestroy() override { Note("destroy"); }

private:
    void Note(const char* hook) { m_journal.push_back(m_tag + ":" + hook); }
    std::vector<std::string>& m_journal;
    std::string m_tag;
};

// Creation and enabling happen inside AddComponent, before any frame. The third Frame adds nothing
// because the object is hidden. Showing it again brings a second enable but no second create or
// first, and destroying an active object disables it before the destroy hook.
TEST(Scene, HooksRunInLifecycleOrder) {
    std::vector<std::string> journal;
    Scene scene;
    SceneObject& object = scene.CreateObject("a");
    object.AddComponent<Recorder>(journal, "a");
    EXPECT_EQ(journal, (std::vector<std::string>{"a:create", "a:enable"}));
    scene.Frame(0.1f);
    scene.Frame(0.1f);
    object.SetActive(false);
    scene.Frame(0.1f);
    object.SetActive(true);
    scene.Destroy(object);
    EXPECT_EQ(journal, (std::vector<std::string>{"a:create", "a:enable", "a:first", "a:frame", "a:frame", "a:disable",
                                                 "a:enable", "a:disable", "a:destroy"}));
}

// Even the create hook is held back while a parent is hidden. The child's own flag stays true
// throughout, so showing the parent is enough to bring it to life.
TEST(Scene, InactiveObjectsComeToLifeWhenShownAndGetNoFrames) {
    std::vector<std::string> journal;
    Scene scene;
    SceneObject& parent = scene.CreateObject("parent");
    parent.SetActive(false);
    SceneObject& child = scene.CreateObject("child", &parent);
    child.AddComponent<Recorder>(journal, "c");
    scene.Frame(0.1f);
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(child.ActiveInHierarchy());
    EXPECT_TRUE(child.ActiveSelf());
    parent.SetActive(true);
    scene.Frame(0.1f);
    EXPECT_EQ(journal, (std::vector<std::string>{"c:create", "c:enable", "c:first", "c:frame"}));
}

// Hooks wait until the builder has returned, so OnCreate sees the fields it set: 7 on the root and
// 3 on the child. Outside a template, AddComponent would run OnCreate at once, too early for such
// fields. Both hooks of the root then run before those of the child.
TEST(Scene, TemplateCloneRunsCreationHooksAfterTheBuilderSetFields) {
    std::vector<std::string> journal;
    ObjectTemplate platformTemplate("Platform", [&journal](Scene& scene, SceneObject* parent) -> SceneObject& {
        SceneObject& root = scene.CreateObject("Platform", parent);
        auto& recorder = root.AddComponent<Recorder>(journal, "root");
        recorder.Setting = 7;
        SceneObject& child = scene.CreateObject("Child", &root);
        child.AddComponent<Recorder>(journal, "child").Setting = 3;
        EXPECT_TRUE(journal.empty());
        return root;
    });
    Scene scene;
    SceneObject& holder = scene.CreateObject("holder");
    holder.GetTransform().SetPosition({10, 0, 0});
    // The pose is given in world space even though a parent is passed. Under a holder at x = 10,
    // world x = 1 becomes local 1 - 10 = -9. A yaw of 90 degrees turns forward from +z to +x.
    SceneObject& clone = scene.Instantiate(platformTemplate, {1, 2, 3}, Euler(0, 90, 0), &holder);
    EXPECT_EQ(journal, (std::vector<std::string>{"root:create", "root:enable", "child:create", "child:enable"}));
    EXPECT_EQ(clone.GetComponent<Recorder>()->SettingAtCreate, 7);
    EXPECT_EQ(clone.Child(0).GetComponent<Recorder>()->SettingAtCreate, 3);
    EXPECT_EQ(clone.Parent(), &holder);
    EXPECT_EQ(clone.GetTransform().Position(), Vector3(1, 2, 3));
    EXPECT_EQ(clone.GetTransform().LocalPosition(), Vector3(-9, 2, 3));
    EXPECT_NEAR(clone.GetTransform().Forward().x, 1.0f, 1e-6f);
    EXPECT_EQ(holder.ChildCount(), 1);
}

// Destroying the parent takes the child and its component with it, and each handle reads empty at
// once, before another frame runs. That includes the handle to the base class, made from the
// derived one.
TEST(Scene, HandlesReadEmptyOnceTheTargetIsDestroyed) {
    std::vector<std::string> journal;
    Scene scene;
    SceneObject& parent = scene.CreateObject("parent");
    SceneObject& child = scene.CreateObject("child", &parent);
    Ref<SceneObject> parentRef(parent), childRef(child);
    Ref<Recorder> recorder(child.AddComponent<Recorder>(journal, "c"));
    Ref<Behaviour> asBase = recorder;
    ASSERT_TRUE(recorder && asBase && childRef);
    scene.Destroy(parent);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(recorder);
    EXPECT_FALSE(asBase);
    EXPECT_EQ(scene.RootCount(), 0);
    EXPECT_EQ(journal.back(), "c:destroy");
    scene.Frame(0.1f);  // memory is released here; the handles stay empty
    EXPECT_EQ(recorder.Get(), nullptr);
}

TEST(Scene, EndOfFrameRemovalWaitsForTheFrameToFinish) {
    std::vector<std::string> journal;
    Scene scene;
    SceneObject& a = scene.CreateObject("a");
    a.AddComponent<Recorder>(journal, "a");
    SceneObject& b = scene.CreateObject("b");
    b.AddComponent<Recorder>(journal, "b");
    scene.Frame(0.1f);
    journal.clear();
    Ref<SceneObject> aRef(a);
    // Called between frames, this leaves the object alive for the whole next frame: it still gets
    // its frame hook, and its disable and destroy hooks come after b has had its turn.
    scene.DestroyAtEndOfFrame(a);
    EXPECT_TRUE(aRef);  // still there until the frame ends
    EXPECT_EQ(scene.Find("a"), &a);
    scene.Frame(0.1f);
    EXPECT_FALSE(aRef);
    EXPECT_EQ(scene.Find("a"), nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"a:frame", "b:frame", "a:disable", "a:destroy"}));
}

// Removes its own object from inside its every-frame hook, at once.
class SelfRemover : public Behaviour {
protected:
    void OnFrame() override {
        GetScene().Destroy(Owner());
        ++Frames;  // still safe to touch: memory lives until the frame ends
    }

public:
    int Frames = 0;
};

// The object goes away while the scene is in the middle of running its frame hooks. The second
// Frame shows that the scene no longer visits it once its memory has been released.
TEST(Scene, ABehaviourMayRemoveItsOwnObjectAtOnce) {
    Scene scene;
    Ref<SelfRemover> remover(scene.CreateObject("x").AddComponent<SelfRemover>());
    scene.Frame(0.1f);
    EXPECT_FALSE(remover);
    EXPECT_EQ(scene.RootCount(), 0);
    scene.Frame(0.1f);
}

class Counter : public Behaviour {
public:
    std::vector<float> Seen;
    RoutineHandle Handle;
    // Records the delta time of each step and waits a frame after it. The closing -1 comes one
    // resume after the last recorded delta, so CountFrames(2) needs the starting call and two
    // frames to finish.
    FrameRoutine CountFrames(int steps) {
        for (int i = 0; i < steps; ++i) {
            Seen.push_back(Time().DeltaTime());
            co_await NextFrame{};
        }
        Seen.push_back(-1.0f);  // finished
    }
};

TEST(Scene, FrameRoutineStartsInsideTheCallAndResumesOncePerFrame) {
    Scene scene;
    auto& counter = scene.CreateObject("c").AddComponent<Counter>();
    counter.Handle = counter.StartRoutine(counter.CountFrames(2));
    ASSERT_EQ(counter.Seen.size(), 1u);  // first step ran inside StartRoutine
    EXPECT_TRUE(counter.IsRunning(counter.Handle));
    scene.Frame(0.5f);
    // The first entry is 0 because no frame had run when the routine started. The next frame adds
    // 0.5; the one after resumes past the last wait and adds only the -1, not its own 0.25.
    EXPECT_EQ(counter.Seen, (std::vector<float>{0.0f, 0.5f}));
    scene.Frame(0.25f);
    EXPECT_EQ(counter.Seen, (std::vector<float>{0.0f, 0.5f, -1.0f}));
    EXPECT_FALSE(counter.IsRunning(counter.Handle));
    scene.Frame(0.25f);
    EXPECT_EQ(counter.Seen.size(), 3u);
}

// The first routine leaves one entry before it is stopped and the second adds one before its
// object is hidden. The count stays at 2 after the object is shown again: hiding ends a routine,
// it does not pause it. Starting one on a hidden object yields a false handle and a single logged
// error.
TEST(Scene, StoppedRoutinesAndRoutinesOfHiddenObjectsDoNotResume) {
    Scene scene;
    SceneObject& object = scene.CreateObject("c");
    auto& counter = object.AddComponent<Counter>();
    RoutineHandle first = counter.StartRoutine(counter.CountFrames(10));
    counter.StopRoutine(first);
    scene.Frame(0.1f);
    EXPECT_EQ(counter.Seen.size(), 1u);
    counter.StartRoutine(counter.CountFrames(10));
    object.SetActive(false);
    scene.Frame(0.1f);
    object.SetActive(true);
    scene.Frame(0.1f);
    EXPECT_EQ(counter.Seen.size(), 2u);
    object.SetActive(false);
    ScopedLogCapture capture;
    EXPECT_FALSE(counter.StartRoutine(counter.CountFrames(1)));
    EXPECT_EQ(capture.Sink().Texts(eLogLevel::Error).size(), 1u);
}

// Starts a routine from its every-frame hook: that routine's second step is next frame.
class Starter : public Behaviour {
public:
    Counter* Target = nullptr;

protected:
    void OnFrame() override {
        // Only the first frame starts a routine. Without the condition the second frame would
        // start another, and the count of 2 expected below would be 3.
        if (Time().FrameCount() == 1) Target->StartRoutine(Target->CountFrames(5));
    }
};

TEST(Scene, RoutineStartedDuringAFrameIsNotResumedTwiceInIt) {
    Scene scene;
    auto& counter = scene.CreateObject("c").AddComponent<Counter>();
    scene.CreateObject("s").AddComponent<Starter>().Target = &counter;
    scene.Frame(0.1f);
    EXPECT_EQ(counter.Seen.size(), 1u);
    scene.Frame(0.1f);
    EXPECT_EQ(counter.Seen.size(), 2u);
}

// Notes its tag each time one of its routines steps.
class Stepper : public Behaviour {
public:
    Stepper(std::vector<std::string>& journal, std::string tag) : m_journal(journal), m_tag(std::move(tag)) {}
    Stepper* StartsOther = nullptr;  // starts that one's routine from its own second step
    // Writes the tag once per step, count times in all; one further resume then ends the routine
    // without a note. The other routine's first step runs inside StartRoutine, so its tag lands
    // directly after this one's.
    FrameRoutine Steps(int count) {
        for (int i = 0; i < count; ++i) {
            m_journal.push_back(m_tag);
            if (i == 1 && StartsOther) StartsOther->StartRoutine(StartsOther->Steps(count));
            co_await NextFrame{};
        }
    }

private:
    std::vector<std::string>& m_journal;
    std::string m_tag;
};

// c starts before b, but b was created earlier and so resumes first. In the first frame b's second
// step starts a, which must not be resumed again in that frame. In the second frame a goes first,
// as the oldest object. In the third, b and c run off their ends silently and only a has a step
// left.
TEST(Scene, RoutinesResumeInCreationOrderWhoeverStartedFirst) {
    Scene scene;
    std::vector<std::string> journal;
    auto& a = scene.CreateObject("a").AddComponent<Stepper>(journal, "a");
    auto& b = scene.CreateObject("b").AddComponent<Stepper>(journal, "b");
    auto& c = scene.CreateObject("c").AddComponent<Stepper>(journal, "c");
    c.StartRoutine(c.Steps(3));
    b.StartsOther = &a;  // a joins while the routines are being resumed
    b.StartRoutine(b.Steps(3));
    journal.clear();
    scene.Frame(0.1f);  // b's second step starts a: its first step runs at once
    EXPECT_EQ(journal, (std::vector<std::string>{"b", "a", "c"}));
    journal.clear();
    scene.Frame(0.1f);
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "b", "c"}));
    journal.clear();
    scene.Frame(0.1f);
    EXPECT_EQ(journal, (std::vector<std::string>{"a"}));
    journal.clear();
    scene.Frame(0.1f);
    EXPECT_TRUE(journal.empty());
    // A behaviour whose routines all ended can start again.
    b.StartsOther = nullptr;
    b.StartRoutine(b.Steps(2));
    scene.Frame(0.1f);
    // One note comes from the step inside StartRoutine, the other from the frame.
    EXPECT_EQ(journal, (std::vector<std::string>{"b", "b"}));
}

// An object is active only if its own flag and those of all its ancestors are set. Showing top
// again does not bring back leaf, since middle was hidden by itself in the meantime. Moving leaf
// changes what lies below it too: born becomes active when leaf goes from the hidden other to top.
TEST(Scene, ActiveInHierarchyFollowsParentsThroughShowingHidingAndReparenting) {
    Scene scene;
    SceneObject& top = scene.CreateObject("top");
    SceneObject& middle = scene.CreateObject("middle", &top);
    SceneObject& leaf = scene.CreateObject("leaf", &middle);
    SceneObject& other = scene.CreateObject("other");
    auto state = [&] {
        return std::vector<bool>{top.ActiveInHierarchy(), middle.ActiveInHierarchy(), leaf.ActiveInHierarchy(),
                                 other.ActiveInHierarchy()};
    };
    EXPECT_EQ(state(), (std::vector<bool>{true, true, true, true}));
    top.SetActive(false);
    EXPECT_EQ(state(), (std::vector<bool>{false, false, false, true}));
    middle.SetActive(false);
    top.SetActive(true);
    EXPECT_EQ(state(), (std::vector<bool>{true, false, false, true}));
    leaf.SetParent(&other);
    EXPECT_EQ(state(), (std::vector<bool>{true, false, true, true}));
    other.SetActive(false);
    SceneObject& born = scene.CreateObject("born", &leaf);  // created under a hidden parent
    EXPECT_FALSE(born.ActiveInHierarchy());
    leaf.SetParent(&top);
    EXPECT_TRUE(born.ActiveInHierarchy());
    scene.Destroy(top);
    // Reading born after its ancestor was destroyed relies on object memory being kept until the
    // end of a frame; no Frame may come between the two lines.
    EXPECT_FALSE(born.ActiveInHierarchy());
}

// A parent that is the object itself, one below it, or an object of another
// scene is the caller's bug: a checked build stops at the call, and a release
// build leaves every object where it was (as the checks after each call see).
TEST(Scene, AParentThatWouldBreakTheTreeStopsACheckedBuildAndMovesNothing) {
    Scene scene, otherScene;
    SceneObject& top = scene.CreateObject("top");
    SceneObject& middle = scene.CreateObject("middle", &top);
    SceneObject& leaf = scene.CreateObject("leaf", &middle);
    SceneObject& stranger = otherScene.CreateObject("stranger");
    const struct {
        SceneObject* Parent;
        const char* Stop;
    } cases[] = {
        {&top, "a parent that would make a cycle"},
        {&leaf, "a parent that would make a cycle"},
        {&stranger, "a parent in another scene"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Parent->Name());
        EXPECT_DEBUG_DEATH(top.SetParent(c.Parent), c.Stop);
        EXPECT_EQ(top.Parent(), nullptr);
        EXPECT_EQ(middle.Parent(), &top);
        EXPECT_EQ(leaf.Parent(), &middle);
        EXPECT_EQ(stranger.ChildCount(), 0);
        EXPECT_EQ(scene.RootCount(), 1);
    }
    // A move that breaks nothing still moves.
    leaf.SetParent(&top);
    EXPECT_EQ(leaf.Parent(), &top);
    EXPECT_EQ(top.ChildCount(), 2);
}

// The numbers UpdateTreeOrder gives must rise along a depth-first walk of the
// scene whatever was linked, removed or moved since the last numbering. The
// walk here is the test's own account of the tree (the scene does not list its
// roots), kept beside random changes: new roots with children (as a cloned
// template makes), children of numbered objects, removals, moves, components.
TEST(Scene, TreeOrderRisesAlongTheWalkWhateverChanged) {
    std::vector<std::string> journal;
    Scene scene;
    // Nodes refer to each other by index because the vector may move its elements as it grows.
    // Dead nodes keep their place so that indices stay valid, but their Object must not be
    // followed any more.
    struct Node {
        SceneObject* Object;
        int Parent;  // into nodes; -1 for a root
        std::vector<int> Children;
        bool Alive = true;
    };
    std::vector<Node> nodes;
    std::vector<int> roots;
    // Appends at the end, which is where the scene is expected to put a new or moved object among
    // its siblings.
    auto link = [&](int node, int parent) {
        nodes[static_cast<size_t>(node)].Parent = parent;
        (parent < 0 ? roots : nodes[static_cast<size_t>(parent)].Children).push_back(node);
    };
    // Finds the list to erase from through Parent, so it must run before link overwrites that
    // field. The node has to be in the list: erasing end() would be undefined.
    auto unlink = [&](int node) {
        const int parent = nodes[static_cast<size_t>(node)].Parent;
        auto& siblings = parent < 0 ? roots : nodes[static_cast<size_t>(parent)].Children;
        siblings.erase(std::find(siblings.begin(), siblings.end(), node));
    };
    // Creates the object in the scene and in the model, and returns its index. A parent of -1
    // makes a root.
    auto create = [&](int parent) {
        SceneObject* under = parent < 0 ? nullptr : nodes[static_cast<size_t>(parent)].Object;
        std::string name = "n";
        name += std::to_string(nodes.size());
        nodes.push_back({&scene.CreateObject(std::move(name), under), -1, {}});
        link(static_cast<int>(nodes.size()) - 1, parent);
        return static_cast<int>(nodes.size()) - 1;
    };
    // Marks a whole subtree dead, as destroying an object takes its children along. It is a
    // std::function because the lambda has to call itself.
    std::function<void(int)> kill = [&](int node) {
        nodes[static_cast<size_t>(node)].Alive = false;
        for (int child : nodes[static_cast<size_t>(node)].Children) kill(child);
    };
    // A node counts as being under itself, so this also rules out making an object its own parent.
    auto isUnder = [&](int node, int ancestor) {
        for (int at = node; at >= 0; at = nodes[static_cast<size_t>(at)].Parent)
            if (at == ancestor) return true;
        return false;
    };
    // Numbers the tree, then walks the model with each parent before its children. Children go
    // onto the stack in reverse so that the first one is popped first. Numbers only have to rise;
    // gaps between them are allowed.
    auto expectRising = [&](int step) {
        scene.UpdateTreeOrder();
        int previous = -1;
        std::vector<int> stack(roots.rbegin(), roots.rend());
        while (!stack.empty()) {
            const Node& node = nodes[static_cast<size_t>(stack.back())];
            stack.pop_back();
            ASSERT_GT(node.Object->TreeOrder(), previous) << node.Object->Name() << " after step " << step;
            previous = node.Object->TreeOrder();
            stack.insert(stack.end(), node.Children.rbegin(), node.Children.rend());
        }
    };
    auto pick = [&](std::mt19937& random) {
        std::vector<int> alive;
        for (int i = 0; i < static_cast<int>(nodes.size()); ++i)
            if (nodes[static_cast<size_t>(i)].Alive) alive.push_back(i);
        // With nothing alive the answer is -1, which create takes as a request for a root.
        if (alive.empty()) return -1;
        return alive[std::uniform_int_distribution<size_t>(0, alive.size() - 1)(random)];
    };

    std::mt19937 random(7);
    // The first pick finds nothing and makes a root. Each later one picks a living node as the
    // parent, so the start is a single tree of 30 objects.
    for (int i = 0; i < 30; ++i) create(pick(random));
    expectRising(0);
    for (int step = 1; step <= 400; ++step) {
        const int kind = std::uniform_int_distribution<int>(0, 9)(random);
        const int target = pick(random);
        if (kind <= 3 || target < 0) {  // a new root with a few children
            const int root = create(-1);
            // Even turns add to the root, odd ones to the object made just before. Kind 3 gives a
            // root with two children, the first of which has a child of its own.
            for (int k = 0; k < kind; ++k) create(k % 2 == 0 ? root : static_cast<int>(nodes.size()) - 1);
        } else if (kind == 4) {  // under a numbered object, in the middle of the walk
            create(target);
        } else if (kind == 5) {
            scene.Destroy(*nodes[static_cast<size_t>(target)].Object);
            unlink(target);
            kill(target);
        } else if (kind == 6) {  // moved under another object, or made a root
            const int parent = pick(random);
            // Moving an object below itself would close a loop, so such a pick makes the target a
            // root instead. A target that is a root already is then expected to move to the end of
            // the roots.
            const int to = parent >= 0 && !isUnder(parent, target) ? parent : -1;
            nodes[static_cast<size_t>(target)].Object->SetParent(to < 0 ? nullptr
                                                                        : nodes[static_cast<size_t>(to)].Object);
            unlink(target);
            link(target, to);
        } else if (kind == 7) {
            nodes[static_cast<size_t>(target)].Object->AddComponent<Recorder>(journal, "c");
        }
        // Several changes may come between two numberings.
        if (kind != 8) expectRising(step);
        // An ASSERT inside expectRising leaves only that lambda; this check is what ends the test
        // at the first wrong order.
        if (HasFatalFailure()) return;
    }
}

// What the play loop does on every landing, a clone of a template added and
// later removed, numbers just the clone: the rest keeps its numbers. Roots
// linked since the last numbering are numbered in their order among the roots.
TEST(Scene, ANewRootIsNumberedWithoutRenumberingTheRest) {
    Scene scene;
    SceneObject& first = scene.CreateObject("first");
    SceneObject& gone = scene.CreateObject("gone", &first);
    SceneObject& last = scene.CreateObject("last");
    SceneObject& leaf = scene.CreateObject("leaf", &last);
    scene.UpdateTreeOrder();
    scene.Destroy(gone);  // a gap a fresh walk would close
    const int lastOrder = last.TreeOrder(), leafOrder = leaf.TreeOrder();
    SceneObject& clone = scene.CreateObject("clone");
    SceneObject& part = scene.CreateObject("part", &clone);
    scene.UpdateTreeOrder();
    // Removing gone left last and leaf with higher numbers than a full walk would now give them.
    // Unchanged numbers therefore show that only the clone and its part were numbered.
    EXPECT_EQ(last.TreeOrder(), lastOrder);
    EXPECT_EQ(leaf.TreeOrder(), leafOrder);
    EXPECT_GT(clone.TreeOrder(), leafOrder);
    EXPECT_GT(part.TreeOrder(), clone.TreeOrder());

    // Between two numberings a new root goes under another new root and back
    // out: it is a root twice, and its place is the later one.
    SceneObject& a = scene.CreateObject("a");
    SceneObject& b = scene.CreateObject("b");
    SceneObject& c = scene.CreateObject("c");
    a.SetParent(&c);
    a.SetParent(nullptr);
    scene.UpdateTreeOrder();
    // The roots were created as a, b, c. Leaving and coming back puts a behind the others, so the
    // expected order is b, c, a.
    EXPECT_LT(b.TreeOrder(), c.TreeOrder());
    EXPECT_LT(c.TreeOrder(), a.TreeOrder());
    EXPECT_EQ(last.TreeOrder(), lastOrder);
}

// Four steps of 0.25 add 1.0 to unscaled time and nothing to scaled time. At scale 2 the next step
// counts as 0.5. The routine asks for 100 steps so that it is still running to record that fifth
// frame.
TEST(Scene, TimeScaleZeroFreezesScaledTimeOnly) {
    Scene scene;
    HeadlessDriver driver(scene, 0.25f);
    auto& counter = scene.CreateObject("c").AddComponent<Counter>();
    counter.StartRoutine(counter.CountFrames(100));
    scene.Time().SetTimeScale(0.0f);
    driver.Step(4);
    EXPECT_FLOAT_EQ(scene.Time().DeltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(scene.Time().UnscaledDeltaTime(), 0.25f);
    EXPECT_FLOAT_EQ(scene.Time().TimeSinceLoad(), 0.0f);
    EXPECT_FLOAT_EQ(scene.Time().UnscaledTimeSinceLoad(), 1.0f);
    scene.Time().SetTimeScale(2.0f);
    driver.Step(1);
    EXPECT_FLOAT_EQ(scene.Time().DeltaTime(), 0.5f);
    EXPECT_FLOAT_EQ(scene.Time().TimeSinceLoad(), 0.5f);
    EXPECT_EQ(counter.Seen.back(), 0.5f);
}

TEST(Transform, WorldPoseFollowsParentsAndRotatesAboutPoints) {
    Scene scene;
    SceneObject& parent = scene.CreateObject("p");
    parent.GetTransform().SetPosition({0, 0, 5});
    parent.GetTransform().SetLocalRotation(Euler(0, 90, 0));
    parent.GetTransform().SetLocalScale({2, 2, 2});
    SceneObject& child = scene.CreateObject("c", &parent);
    child.GetTransform().SetLocalPosition({0, 0, 1});
    // The child's local (0, 0, 1) is scaled to (0, 0, 2), turned by the yaw to (2, 0, 0) and moved
    // by the parent to (2, 0, 5). Setting a world position runs this backwards: 1 above the parent
    // becomes a local 0.5.
    Vector3 world = child.GetTransform().Position();
    EXPECT_NEAR(world.x, 2.0f, 1e-5f);
    EXPECT_NEAR(world.z, 5.0f, 1e-5f);
    child.GetTransform().SetPosition({0, 1, 5});
    EXPECT_NEAR(child.GetTransform().LocalPosition().y, 0.5f, 1e-5f);
    EXPECT_EQ(child.GetTransform().LossyScale(), Vector3(2, 2, 2));

    SceneObject& orbit = scene.CreateObject("o");
    orbit.GetTransform().SetPosition({1, 0, 0});
    // A yaw of +90 takes +z to +x, so -90 takes +x to +z and the point lands at (0, 0, 1). Looking
    // at the origin from there means facing -z.
    orbit.GetTransform().RotateAround({0, 0, 0}, {0, 1, 0}, -90);
    EXPECT_NEAR(orbit.GetTransform().Position().z, 1.0f, 1e-5f);
    orbit.GetTransform().LookAt({0, 0, 0});
    EXPECT_NEAR(orbit.GetTransform().Forward().z, -1.0f, 1e-5f);

    // Without a second argument SetParent keeps the world pose: y stays 1 although the local value
    // was 0.5.
    child.SetParent(nullptr);
    EXPECT_NEAR(child.GetTransform().Position().y, 1.0f, 1e-5f);
    EXPECT_EQ(parent.ChildCount(), 0);
}

TEST(Transform, AKeptWorldMatrixFollowsEveryChangeUpTheChain) {
    Scene scene;
    SceneObject& top = scene.CreateObject("top");
    SceneObject& middle = scene.CreateObject("middle", &top);
    SceneObject& leaf = scene.CreateObject("leaf", &middle);
    SceneObject& other = scene.CreateObject("other");
    other.GetTransform().SetLocalPosition({0, 100, 0});
    leaf.GetTransform().SetLocalPosition({1, 0, 0});
    Transform& t = leaf.GetTransform();
    // Each step reads the world position first, so a kept matrix is there to go stale.
    struct Step {
        const char* What;
        std::function<void()> Change;
        Vector3 Expected;
    };
    // The steps build on each other, so their order matters. The turn takes the offset (2, 0, 0)
    // to (0, 0, -2), giving z = 5 - 2 = 3. Passing false to SetParent keeps the local position,
    // hence (1, 100, 0). World (7, 7, 7) under a parent at y = 100 is local y = -93, which shows
    // once that parent moves to the origin.
    const Step steps[] = {
        {"as built", [] {}, {1, 0, 0}},
        {"the grandparent moves",
         [&] {
             top.GetTransform().SetLocalPosition({0, 0, 5});
         },
         {1, 0, 5}},
        {"the parent scales", [&] { middle.GetTransform().SetLocalScale(Vector3(2)); }, {2, 0, 5}},
        {"the grandparent turns", [&] { top.GetTransform().SetLocalRotation(Euler(0, 90, 0)); }, {0, 0, 3}},
        {"another parent", [&] { leaf.SetParent(&other, false); }, {1, 100, 0}},
        {"its own world position",
         [&] {
             t.SetPosition({7, 7, 7});
         },
         {7, 7, 7}},
        {"the new parent moves it along",
         [&] {
             other.GetTransform().SetPosition({0, 0, 0});
         },
         {7, -93, 7}},
    };
    for (const Step& step : steps) {
        (void)t.Position();
        step.Change();
        const Vector3 p = t.Position();
        EXPECT_NEAR(p.x, step.Expected.x, 1e-4f) << step.What;
        EXPECT_NEAR(p.y, step.Expected.y, 1e-4f) << step.What;
        EXPECT_NEAR(p.z, step.Expected.z, 1e-4f) << step.What;
    }
}

// The generator is shared static state, so the draws after the second Seed must come in the same
// order as those after the first. The loop then checks lengths and ranges over 200 draws,
// accepting both ends of the range.
TEST(Random, SeedRepeatsTheSequenceAndPointsStayInTheSphere) {
    Random::Seed(42);
    float a = Random::Range(-1.0f, 1.0f);
    Vector3 inside = Random::InsideUnitSphere();
    Random::Seed(42);
    EXPECT_EQ(Random::Range(-1.0f, 1.0f), a);
    EXPECT_EQ(Random::InsideUnitSphere(), inside);
    for (int i = 0; i < 200; ++i) {
        EXPECT_LE(glm::length(Random::InsideUnitSphere()), 1.0f);
        EXPECT_NEAR(glm::length(Random::OnUnitSphere()), 1.0f, 1e-5f);
        float r = Random::Range(2.0f, 3.0f);
        EXPECT_TRUE(r >= 2.0f && r <= 3.0f);
    }
}

}  // namespace
}  // namespace platform
