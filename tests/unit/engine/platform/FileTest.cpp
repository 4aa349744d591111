// The file layer: whole files read through SDL, the errors a caller gets, and replacing a file whole.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "engine/platform/File.h"

namespace fw {
namespace {
namespace fs = std::filesystem;

class FileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "fw-file-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Put(const std::string& name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return (dir / name).string();
    }
    fs::path dir;
};

TEST_F(FileTest, ReadsWholeFilesAndNamesWhatIsWrong) {
    std::string big(200000, '\0');
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
    auto r = ReadFile(Put("big.bin", big));
    EXPECT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.bytes, big);  // past one read's chunk, zero bytes included

    auto empty = ReadFile(Put("empty", ""));
    EXPECT_TRUE(empty.ok());
    EXPECT_EQ(empty.bytes, "");

    struct Case {
        std::string path;
        const char* error;
    } cases[] = {
        {(dir / "missing.json").string(), "no such file"},
        {dir.string(), "is a folder, not a file"},
        {"", "no file named"},
    };
    for (const Case& c : cases) {
        auto bad = ReadFile(c.path);
        EXPECT_EQ(bad.error, c.error) << c.path;
        EXPECT_EQ(bad.bytes, "");
    }
    auto capped = ReadFile(Put("five", "12345"), 4);
    EXPECT_EQ(capped.error, "is larger than 4 bytes");
    EXPECT_EQ(capped.bytes, "");
}

TEST_F(FileTest, ExistsOnlyForFiles) {
    EXPECT_TRUE(FileExists(Put("a", "x")));
    EXPECT_FALSE(FileExists((dir / "b").string()));
    EXPECT_FALSE(FileExists(dir.string()));
    EXPECT_FALSE(FileExists(""));
}

TEST_F(FileTest, WriteReplacesTheFileWholeAndMakesItsFolder) {
    const std::string path = (dir / "deep" / "er" / "shot.png").string();
    EXPECT_EQ(WriteFile(path, "first"), "");
    EXPECT_EQ(ReadFile(path).bytes, "first");
    EXPECT_EQ(WriteFile(path, std::string("\0second", 7)), "");
    EXPECT_EQ(ReadFile(path).bytes, std::string("\0second", 7));
    EXPECT_FALSE(fs::exists(path + ".part"));

    EXPECT_NE(WriteFile(dir.string(), "x"), "");                                       // a folder
    EXPECT_NE(WriteFile((dir / "deep" / "er" / "shot.png" / "x").string(), "x"), "");  // under a file
    EXPECT_EQ(ReadFile(path).bytes, std::string("\0second", 7));
}

// Files are opened only in engine/platform, the file layer's folder (and by the preference store, whose
// database SQLite opens): a loader elsewhere that opens its file directly could not read from an Android
// package or a browser.
TEST(FileLayerTest, NoOtherCodeOpensFiles) {
    const fs::path root = fs::path(FW_TEST_FIXTURES).parent_path().parent_path();
    const std::regex opens(
        R"(\b(std::)?(i|o)?fstream\b|\bf?open\s*\(|\bfreopen\b|\bSDL_RWFromFile\b|\bSDL_LoadWAV\s*\()"
        R"(|\bstbi_(load|loadf|load_16|info|write_png|write_bmp|write_tga|write_jpg|write_hdr)\s*\()"
        R"(|\b(is_regular_file|file_size|exists|weakly_canonical|canonical)\s*\()");
    const fs::path allowed[] = {root / "engine/platform", root / "engine/prefs"};
    std::vector<std::string> found;
    int files = 0;
    for (const char* top : {"engine", "game", "content", "app", "tools"}) {
        for (const auto& e : fs::recursive_directory_iterator(root / top)) {
            const auto ext = e.path().extension();
            if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            bool skip = false;
            for (const fs::path& a : allowed) skip = skip || e.path().string().rfind(a.string(), 0) == 0;
            if (skip) continue;
            ++files;
            std::ifstream in(e.path());
            std::string line;
            for (int n = 1; std::getline(in, line); ++n) {
                line = line.substr(0, line.find("//"));  // comments may talk about files
                if (std::regex_search(line, opens))
                    found.push_back(fs::relative(e.path(), root).string() + ":" + std::to_string(n) + ": " +
                                    line);
            }
        }
    }
    EXPECT_GT(files, 50);  // the walk really saw the code
    std::string list;
    for (const auto& f : found) list += f + "\n";
    EXPECT_TRUE(found.empty()) << "files opened outside engine/platform:\n" << list;
}

// Only plain files are read: a FIFO (or a device, or a socket) where an asset, a font, a recording or a
// scenario should be would keep a read waiting for ever. Each is refused at once with an error naming it,
// is not taken for an existing file, and is not written over.
TEST_F(FileTest, AnythingButAPlainFileIsRefusedAtOnce) {
    const fs::path fifo = dir / "level.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path link = dir / "font.ttf";  // a link to a FIFO is a FIFO too
    fs::create_symlink(fifo, link);
    const fs::path socketPath = dir / "sock";
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    for (const fs::path& p : {fifo, link, socketPath, fs::path("/dev/zero")}) {
        SCOPED_TRACE(p.string());
        const pid_t child = ::fork();
        if (child == 0) {
            ::alarm(10);
            const FileBytes r = ReadFile(p.string());
            if (r.ok()) ::_exit(1);
            if (r.error.find("not a plain file") == std::string::npos) ::_exit(2);
            if (FileExists(p.string())) ::_exit(3);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << "the read hung";
        EXPECT_EQ(WEXITSTATUS(status), 0) << "1: read; 2: another error; 3: taken for a file";
    }
    EXPECT_NE(WriteFile(fifo.string(), "x").find("not a plain file"), std::string::npos);
    EXPECT_TRUE(fs::is_fifo(fifo));
    ::close(sock);
}

}  // namespace
}  // namespace fw
