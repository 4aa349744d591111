// The notice that progress cannot be saved: up while the store cannot save (here a disk with no room at the
// start of the run), "saved again" for a few seconds once it can, then nothing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Lang.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Text.h"
#include "game/state/SavingNotice.h"

namespace {

namespace fs = std::filesystem;

TEST(SavingNoticeTest, SaysWhileProgressCannotBeSavedAndWhenItIsAgain) {
    fw::Log::SetQuiet(true);
    char name[] = "/tmp/fw-notice-XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    const fs::path dir = name;
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit none = old;
    none.rlim_cur = 0;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &none), 0);
    auto store = fw::PrefsStore::Open((dir / "prefs.db").string());
    fw::PlayerPrefs::SetStore(store.get());

    fw::World world;
    auto& obj = world.CreateObject("SavingNotice");
    auto& text = obj.AddComponent<fw::Text>();
    auto& notice = obj.AddComponent<SavingNotice>();
    notice.Start();
    EXPECT_EQ(text.text, "Progress cannot be saved: the file has reached the largest size allowed");

    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, oldHandler);
    store->RetryUnsaved(std::chrono::steady_clock::now() + std::chrono::seconds(2));
    ASSERT_TRUE(store->durable());
    fw::Time::unscaledDeltaTime = 1.0f;
    notice.Update();
    EXPECT_EQ(text.text, "Progress is saved again");
    for (int i = 0; i < 4; ++i) notice.Update();
    EXPECT_EQ(text.text, "") << "gone after a few seconds";

    fw::PlayerPrefs::SetStore(nullptr);
    store.reset();
    fs::remove_all(dir);
    fw::Log::SetQuiet(false);
}

}  // namespace

namespace {

// The notice reads in the language in force, the store's reason too where the catalogues know it; a reason
// they do not know (one with a figure in it) is shown in the store's words.
TEST(SavingNoticeTest, SaysItInTheLanguageInForce) {
    EXPECT_EQ(SavingNotice::CannotSaveText("the disk is full"), "Progress cannot be saved: the disk is full");
    fw::lang::Use("de");
    EXPECT_EQ(SavingNotice::CannotSaveText("the disk is full"),
              "Fortschritt kann nicht gespeichert werden: der Datenträger ist voll");
    EXPECT_EQ(SavingNotice::CannotSaveText("another program holds the file"),
              "Fortschritt kann nicht gespeichert werden: ein anderes Programm belegt die Datei");
    EXPECT_EQ(SavingNotice::CannotSaveText("the files have reached the largest size (9 bytes)"),
              "Fortschritt kann nicht gespeichert werden: the files have reached the largest size (9 bytes)");
    EXPECT_EQ(SavingNotice::CannotSaveText("Back"), "Fortschritt kann nicht gespeichert werden: Back")
        << "only a reason is put in the player's words";
    fw::lang::Reset();
}

}  // namespace
