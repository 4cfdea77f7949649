// The save store: a live GorvaSaveData keeps integer and text cells in one
// file in the data folder ($KELNO_DATA_DIR here). This run counts how often it
// has been started and remembers when, then reads both back from the file.
#include "platform/core/Scene.h"
#include "save/GorvaSaveData.h"

#include <cstdio>
#include <ctime>
#include <string>

int main() {
    using ZRM::GorvaSaveData;
    std::string stamp;
    int runs = 0;
    {
        platform::Scene scene;
        // Coming to life makes it the live store and loads the file.
        scene.CreateObject("Save").AddComponent<GorvaSaveData>();
        runs = GorvaSaveData::GetIntValue("example.runs", 0) + 1;
        GorvaSaveData::SetIntValue("example.runs", runs, false);
        stamp = std::to_string(static_cast<long long>(std::time(nullptr)));
        GorvaSaveData::SetStringValue("example.lastRun", stamp, true);
    }
    // A fresh store reads what the first one wrote.
    platform::Scene scene;
    scene.CreateObject("Save").AddComponent<GorvaSaveData>();
    const int stored = GorvaSaveData::GetIntValue("example.runs", 0);
    const std::string storedStamp = GorvaSaveData::GetStringValue("example.lastRun").value_or("");
    std::printf("run %d, stored %d, last run at %s\n", runs, stored, storedStamp.c_str());
    return stored == runs && storedStamp == stamp ? 0 : 1;
}
