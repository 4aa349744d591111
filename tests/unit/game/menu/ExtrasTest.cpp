// Free coins for a video, the offer before a ride, the music setting, the links, the sponsor button and the
// click sound; and the links file.
#include "MenuFixture.h"
#include "content/menu/MenuLinks.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Image.h"
#include "game/menu/MainMenuMusicMannager.h"
#include "game/menu/SponserUrls.h"

namespace {

using fw::LoadOutcome;
using fw::ShowOutcome;

// Each row takes the video down one route. The load error and offline rows still script a reward
// for the show, so coins turning up there would mean the show was reached without a loaded video.
TEST_F(MenuTest, AWatchedFreeCoinsVideoAddsFiveHundredAndClosesThePanel) {
    struct Path {
        const char* name;
        bool online;
        LoadOutcome load;
        ShowOutcome show;
        bool rewarded;
    } paths[] = {
        {"watched", true, LoadOutcome::Fill, ShowOutcome::Reward, true},
        {"closed early", true, LoadOutcome::Fill, ShowOutcome::Early, false},
        {"fails to open", true, LoadOutcome::Fill, ShowOutcome::Fail, false},
        {"load error", true, LoadOutcome::Error, ShowOutcome::Reward, false},
        {"offline", false, LoadOutcome::Fill, ShowOutcome::Reward, false},
    };
    for (const Path& p : paths) {
        SCOPED_TRACE(p.name);
        FirstInstall();
        MainMenuMannager& m = Menu();
        SetPref(keys::TotalCoins, 1234);
        Press("GetFreeCoinsBtn");
        EXPECT_TRUE(Active("GetFreeCoinsPannel"));
        EXPECT_TRUE(Active("MainMenuPannel")) << "the panel opens over the main menu";
        EXPECT_TRUE(Btn("GetFreeCoinWatchVideoBtn").interactable);
        // The outcomes go to the network that FirstInstall has just made for this row, and they
        // must be in place before the press that asks for the video.
        net->ScriptLoad(p.load);
        net->ScriptShow(p.show);
        // Switched only after the menu is up. The offline row comes last, so every row boots
        // online and the missing network affects only the request.
        fw::SetNetworkOverride(p.online);
        Press("GetFreeCoinWatchVideoBtn");
        Press("GetFreeCoinWatchVideoBtn");  // a second press before anything answered
        // 0 marks a video asked for from this panel; the offer before a ride stores 4 under the
        // same key.
        EXPECT_EQ(Pref(keys::RewardedVideoType), 0);
        EXPECT_FALSE(Btn("GetFreeCoinWatchVideoBtn").interactable);
        EXPECT_EQ(RewardedRequests(), p.online ? 1 : 0) << "one request for two presses";
        // Three seconds are 150 frames of 0.02, enough for the scripted load and show to answer.
        Seconds(3.0f);
        // 1234 and the 500 of the reward make 1734; every other route leaves the balance alone.
        EXPECT_EQ(Pref(keys::TotalCoins), p.rewarded ? 1734 : 1234);
        EXPECT_EQ(Active("GetFreeCoinsPannel"), !p.rewarded);
        EXPECT_FALSE(Btn("GetFreeCoinWatchVideoBtn").interactable) << "only reopening enables it again";
        // The menu shows the balance in several labels, and each of them has to follow the stored
        // value.
        for (fw::Text* t : m.TotalCoins) EXPECT_EQ(t->text, p.rewarded ? "1734" : "1234");
        if (!p.rewarded) {
            m.GetFreeCoinsBtn();
            EXPECT_TRUE(Btn("GetFreeCoinWatchVideoBtn").interactable);
        }
    }
}

TEST_F(MenuTest, TheOfferBeforeARideAddsFiveHundredThenStartsIt) {
    for (ShowOutcome show : {ShowOutcome::Reward, ShowOutcome::Early}) {
        const bool rewarded = show == ShowOutcome::Reward;
        SCOPED_TRACE(rewarded ? "watched" : "closed early");
        FirstInstall();
        Menu();
        SetPref(keys::TotalCoins, 10);
        Press("CycleStoreBtnFuntion");
        Seconds(3.0f);
        Press("HumanStoreBtnFunction");
        Press("SelectModeBtnFunction");
        // Scripted before the offer is accepted, because that press both asks for the video and
        // decides how the rest of the test goes.
        net->ScriptShow(show);
        Press("YesBtnForGetFreeCoins");
        EXPECT_EQ(Pref(keys::RewardedVideoType), 4);
        EXPECT_EQ(RewardedRequests(), 1);
        Seconds(3.0f);
        EXPECT_EQ(Pref(keys::TotalCoins), rewarded ? 510 : 10);
        // The ride is started by the reward and not by the press, so a video closed early leaves
        // the menu scene loaded. The three seconds also cover the frame in which the requested
        // scene replaces the menu.
        EXPECT_EQ(w.sceneName(), rewarded ? scenes::kGamePlay : scenes::kMainMenu);
        if (!rewarded) {
            EXPECT_TRUE(Active("ModePannel")) << "the menu stays where it was";
        }
    }
}

TEST_F(MenuTest, TheMusicToggleSwitchesAllSoundAndTheSettingOutlivesARestart) {
    UseFileStore();
    MainMenuMannager& m = Menu();
    // Reads the sprite afresh at each call. It refers to this run's controller, so it must not be
    // called after Restart, and the later checks go through `again` instead.
    auto picture = [&m] { return m.MusicBtn->gameObject().GetComponent<fw::Image>()->sprite; };
    EXPECT_EQ(fw::AudioListener::volume, 1.0f);
    EXPECT_EQ(picture(), m.MusicOnImage);
    ASSERT_NE(m.MusicOnImage, nullptr);
    // If both pictures were the same, the sprite checks below would pass whatever the toggle did.
    ASSERT_NE(m.MusicOffImage, m.MusicOnImage);
    Press("SettingBtn");
    Press("MusicBtnFunction");
    // The stored value is reversed: 1 is off and 0 is on, so an empty store starts with sound.
    EXPECT_EQ(Pref(keys::MyMusic), 1);
    EXPECT_EQ(fw::AudioListener::volume, 0.0f);
    EXPECT_EQ(picture(), m.MusicOffImage);
    Press("MusicBtnFunction");
    EXPECT_EQ(Pref(keys::MyMusic), 0);
    EXPECT_EQ(fw::AudioListener::volume, 1.0f);
    EXPECT_EQ(picture(), m.MusicOnImage);
    // A third press leaves 1 in the file for the restart to find.
    Press("MusicBtnFunction");

    // Restart puts the listener's volume back to 1 before the menu loads, so the silence checked
    // next can only come from the menu reading the stored setting.
    MainMenuMannager& again = Restart();
    EXPECT_EQ(fw::AudioListener::volume, 0.0f) << "the menu starts silent";
    EXPECT_EQ(again.MusicBtn->gameObject().GetComponent<fw::Image>()->sprite, again.MusicOffImage);
    // Any value but 0 reads as off.
    SetPref(keys::MyMusic, 5);
    MainMenuMannager& third = Restart();
    EXPECT_EQ(fw::AudioListener::volume, 0.0f);
    // From 5 the toggle goes straight to 0, so it tests for zero and does not count down or flip
    // between two exact values.
    third.MusicBtnFunction();
    EXPECT_EQ(Pref(keys::MyMusic), 0);
    EXPECT_EQ(fw::AudioListener::volume, 1.0f);
}

TEST_F(MenuTest, TheFourLinksOpenTheirAddressesAndOtherNumbersNothing) {
    MainMenuMannager& m = Menu();
    // The expected addresses and titles come from the same shipped file as the menu's, so editing
    // that file does not break the test.
    const content::MenuLinksResult file = content::LoadMenuLinks();
    ASSERT_TRUE(file.ok()) << file.error;
    Press("SettingBtn");
    for (int i = 0; i < 4; ++i) Press("LinksBtnFunction_" + std::to_string(i));
    m.LinksBtnFunction(4);
    m.LinksBtnFunction(-1);
    // The count proves that 4 and -1 opened nothing, and it stops the test before the loop could
    // index past the end.
    ASSERT_EQ(fw::OpenedUrls().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(fw::OpenedUrls()[i], file.value.links[i].url);
    EXPECT_EQ(
        Named("LinksBtnFunction_3")->transform().Find("Text")->gameObject().GetComponent<fw::Text>()->text,
        file.value.links[3].title);
}

TEST_F(MenuTest, TheSponsorButtonAlternatesEveryTimeSecondsStartingWithTheFirstPair) {
    Menu();
    auto& sponsor = *Named("SponserUrls")->GetComponent<SponserUrls>();
    auto& image = *sponsor.gameObject().GetComponent<fw::Image>();
    // The moments below are laid out for a period of 5 seconds, so a changed TIME should stop the
    // test here.
    ASSERT_EQ(sponsor.TIME, 5.0f);
    ASSERT_NE(sponsor.GameOneImage, nullptr);
    ASSERT_NE(sponsor.GameTwoImage, nullptr);
    ASSERT_NE(sponsor.GameOneURL, sponsor.GameTwoURL);
    // The changes fall at 5, 10 and 15 seconds. Samples stand 0.1 away from them, which is five
    // frames, so small rounding in the summed frame times does not matter.
    struct Moment {
        float at;  // seconds after the first frame
        bool first;
    } moments[] = {{0.0f, true}, {4.9f, true}, {5.1f, false}, {9.9f, false}, {10.1f, true}, {15.1f, false}};
    float now = 0.0f;
    for (const Moment& mo : moments) {
        // Seconds takes a duration, so only the gap since the last moment is run: from 4.9 to 5.1
        // is ten frames. The first gap is zero and runs none, which checks the state left by the
        // menu's opening frame.
        Seconds(mo.at - now);
        now = mo.at;
        SCOPED_TRACE(mo.at);
        EXPECT_EQ(sponsor.ChangeURL, mo.first ? sponsor.GameOneURL : sponsor.GameTwoURL);
        EXPECT_EQ(image.sprite, mo.first ? sponsor.GameOneImage : sponsor.GameTwoImage);
    }
    // The last moment was 15.1, inside the second pair's turn.
    Press("SponserUrls");
    ASSERT_EQ(fw::OpenedUrls().size(), 1u);
    EXPECT_EQ(fw::OpenedUrls()[0], sponsor.GameTwoURL) << "the address whose picture is shown";
}

TEST_F(MenuTest, ClicksPlayOverEachOtherWithoutTakingTheSourcesClip) {
    Menu();
    auto& click = *Named("MainMenuMusicMannager")->GetComponent<MainMenuMusicMannager>();
    ASSERT_NE(click.MyAudioClip, nullptr);
    fw::AudioSource& source = *click.MyAudioSorce;
    Press("SettingBtn");
    Press("BackForAllBtn_1");
    // No frame runs between the two presses, so the first click is still sounding when the second
    // begins. The empty clip shows that neither was played by assigning it to the source.
    EXPECT_EQ(source.voiceCount(), 2);
    EXPECT_EQ(source.clip, nullptr);
}

TEST(MenuLinksFile, TheShippedFileIsGoodAndBadFilesSayWhatIsWrong) {
    fw::Log::SetQuiet(true);
    const content::MenuLinksResult shipped = content::LoadMenuLinks();
    ASSERT_TRUE(shipped.ok()) << shipped.error;
    for (const auto& l : shipped.value.links) EXPECT_TRUE(fw::IsOpenableUrl(l.url)) << l.url;
    // A good parse does not show that the pictures can be loaded, so both shipped ones are loaded
    // here.
    EXPECT_NE(content::LoadMenuPicture(shipped.value.first.picture), nullptr);
    EXPECT_NE(content::LoadMenuPicture(shipped.value.second.picture), nullptr);

    const std::string link = R"({"title": "A", "url": "https://example.com/a"})";
    const std::string links = "[" + link + "," + link + "," + link + "," + link + "]";
    // Builds a whole file around the parts under test. `seconds` is pasted in without quotes, so 5
    // gives a number and \"5\" gives a string, and the second pair is always good.
    auto file = [&](const std::string& linkList, const std::string& seconds, const std::string& url,
                    const std::string& picture) {
        return R"({"links": )" + linkList + R"(, "sponsor": {"seconds": )" + seconds +
               R"(, "first": {"url": ")" + url + R"(", "picture": ")" + picture +
               R"("}, "second": {"url": "https://example.com/b", "picture": "b.png"}}})";
    };
    // The builder's own output must parse with good values; otherwise the rows below could fail
    // for a reason other than the part they change.
    EXPECT_TRUE(content::ParseMenuLinks(file(links, "5", "https://example.com/a", "a.png")).ok());
    // Each row spoils one part, and the message must name it by its path, counted from zero: the
    // fourth link is links[3]. That row's raw string uses the delimiter x because its text
    // contains a bracket followed by a quote, which would end a plain one.
    struct Bad {
        std::string text;
        const char* mentions;
    } bad[] = {
        {"not json", "not a JSON object"},
        {file("[" + link + "]", "5", "https://example.com/a", "a.png"), "links"},
        {file(links, "0", "https://example.com/a", "a.png"), "sponsor.seconds"},
        {file(links, "\"5\"", "https://example.com/a", "a.png"), "sponsor.seconds"},
        {file(links, "5", "file:///etc/passwd", "a.png"), "sponsor.first.url"},
        {file(links, "5", "https://example.com/a b", "a.png"), "sponsor.first.url"},
        {file(links, "5", "https://example.com/a", "../../secret.png"), "sponsor.first.picture"},
        {file(links, "5", "https://example.com/a", "a.jpg"), "sponsor.first.picture"},
        {file("[" + link + "," + link + "," + link + R"x(, {"title": "x", "url": "javascript:alert(1)"}])x",
              "5", "https://example.com/a", "a.png"),
         "links[3].url"},
    };
    for (const Bad& b : bad) {
        const content::MenuLinksResult r = content::ParseMenuLinks(b.text);
        EXPECT_FALSE(r.ok()) << b.text;
        EXPECT_NE(r.error.find(b.mentions), std::string::npos) << r.error;
    }
    // The loader is tried on its own too, since a name can reach it without passing through
    // ParseMenuLinks.
    EXPECT_EQ(content::LoadMenuPicture("../links.json"), nullptr);
    fw::Log::SetQuiet(false);
}

}  // namespace
