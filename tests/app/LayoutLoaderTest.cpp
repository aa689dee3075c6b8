/*
 * Checks LayoutLoader by writing small JSON layouts to a scratch folder, loading them under a
 * fresh root object and looking at the objects built or at the error text. One test follows a full
 * layout with components, defaults and an include; the rest mostly cover refusals, such as include
 * loops, deep nesting, bad keys and values, sprites missing or outside assets/, and files without
 * end. Write has to come before Load, which reads from disk and returns the error, empty on
 * success. Errors are matched by substring, so their wording is part of what is tested.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "app/LayoutLoader.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "presentation/ButtonBehaviour.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// Layout files in a scratch folder, with an assets folder holding one sprite.
class LayoutFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        // Process id and test name together give each test its own folder, also when several run
        // at once in separate processes.
        dir = fs::temp_directory_path() /
              ("quorvel-layout-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "layouts");
        fs::create_directories(dir / "assets" / "sprites");
        std::ofstream(dir / "assets" / "sprites" / "coin.svg") << "<svg/>";
        // Lies beside assets/, not in it, and really exists: the link to it must be refused for
        // where it leads, not for a missing file.
        std::ofstream(dir / "secret.svg") << "<svg/>";
        fs::create_symlink(dir / "secret.svg", dir / "assets" / "sprites" / "link.svg");
        // A folder inside assets/ that is a link to one outside it.
        fs::create_directories(dir / "outside");
        std::ofstream(dir / "outside" / "far.svg") << "<svg/>";
        fs::create_symlink(dir / "outside", dir / "assets" / "sprites" / "away");
        root = SceneObject::CreateRoot("Root");
    }
    void TearDown() override {
        root->Destroy();
        fs::remove_all(dir);
    }

    void Write(const std::string& name, const std::string& text) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a Load can read it.
        std::ofstream(dir / "layouts" / name) << text;
    }
    // Loads layouts/<name>; the error, empty when it loaded.
    std::string Load(const std::string& name) {
        std::string error;
        // A new loader for each call, so nothing one of them remembers about the folders carries
        // over to the next load.
        LayoutLoader loader((dir / "assets").string());
        bool ok = loader.LoadFile((dir / "layouts" / name).string(), *root, error);
        // The return value and the error text have to agree: a refusal without a message, or a
        // message on success, fails the calling test.
        EXPECT_EQ(ok, error.empty()) << error;
        return error;
    }

    fs::path dir;
    std::shared_ptr<SceneObject> root;
};

TEST_F(LayoutFiles, BuildsObjectsWithTheirComponentsAndIncludes) {
    Write("main.json", R"({"name": "Canvas", "size": [1080, 1920], "children": [
        {"name": "Coin", "pos": [10, -20], "rotation": 45, "active": false,
         "image": {"sprite": "sprites/coin.svg", "color": "#FF000080", "radius": 4}},
        {"name": "Backdrop", "stretch": true, "image": {"fillWindow": true}},
        {"name": "Title", "label": {"text": "HI", "face": "bold", "size": 40, "align": "TopLeft",
                                    "color": "#102030"}},
        {"include": "buttons.json"}]})");
    // The included object takes the place of the include entry, so its own name, not the file's,
    // appears in paths such as Canvas/Buttons/ok.
    Write("buttons.json", R"({"name": "Buttons", "children": [
        {"name": "ok", "button": true}, {"name": "off", "button": {"interactable": false}},
        {"name": "deep", "button": {"pressOffset": 12}}, {"name": "still", "button": {"pressOffset": 0}}]})");
    ASSERT_EQ(Load("main.json"), "");
    // Coin is inactive in the layout, and Find still has to return it. The path starts below root,
    // so root's own name is left out.
    SceneObject* coin = root->Find("Canvas/Coin");
    ASSERT_NE(coin, nullptr);
    EXPECT_FALSE(coin->activeSelf());
    EXPECT_FLOAT_EQ(coin->transform.localEulerAngles.z, 45);
    Image* image = coin->GetComponent<Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->sprite, "sprites/coin.svg");
    // #FF000080 is read in pairs: FF is 255, the two 00 are 0, and the last pair, 80, is 128, the
    // alpha, which is wanted here as a fraction of 255.
    EXPECT_EQ(image->color, Color::Rgb255(255, 0, 0, 128 / 255.0f));
    EXPECT_FALSE(coin->transform.stretch || image->fillsWindow) << "neither unless asked";
    SceneObject* backdrop = root->Find("Canvas/Backdrop");
    ASSERT_NE(backdrop, nullptr);
    EXPECT_TRUE(backdrop->transform.stretch);
    EXPECT_TRUE(backdrop->GetComponent<Image>()->fillsWindow);
    Label* title = root->Find("Canvas/Title")->GetComponent<Label>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->face, "bold");
    EXPECT_EQ(title->alignment, TextAlign::TopLeft);
    // Without a fourth pair there is only the colour: hex 10, 20 and 30 are 16, 32 and 48.
    EXPECT_EQ(title->color, Color::Rgb255(16, 32, 48));
    ASSERT_NE(root->Find("Canvas/Buttons/ok"), nullptr);
    EXPECT_TRUE(root->Find("Canvas/Buttons/ok")->GetComponent<Button>()->interactable);
    EXPECT_FALSE(root->Find("Canvas/Buttons/off")->GetComponent<Button>()->interactable);
    // Every button gets the pressed look, at the layout's depth or the default.
    auto offset = [&](const char* name) {
        // -1 stands for no ButtonBehaviour at all. It can't be mistaken for a depth from a layout,
        // as a pressOffset below 0 is refused.
        auto* look =
            root->Find(std::string("Canvas/Buttons/") + name)->GetComponent<ButtonBehaviour>();
        return look ? look->downStateYOffest : -1;
    };
    EXPECT_EQ(offset("ok"), ButtonBehaviour::kDefaultOffset);
    EXPECT_EQ(offset("deep"), 12);
    EXPECT_EQ(offset("still"), -1) << "an offset of 0 keeps the button still";
}

// An include that comes back to a file being read, directly or round about, would recurse until
// the stack overflows.
TEST_F(LayoutFiles, RefusesAnIncludeLoopNamingTheChain) {
    // The file includes itself, so the loop closes at the first step. The message starts with the
    // file and the object holding the include, then gives the chain.
    Write("hints.json", R"({"name": "Hints", "children": [{"include": "hints.json"}]})");
    EXPECT_NE(Load("hints.json")
                  .find("hints.json: Hints: include \"hints.json\" loops: "
                        "hints.json -> hints.json"),
              std::string::npos)
        << Load("hints.json");

    Write("a.json", R"({"name": "A", "children": [{"include": "b.json"}]})");
    Write("b.json", R"({"name": "B", "children": [{"include": "a.json"}]})");
    std::string error = Load("a.json");
    // The loop closes in b.json, so the error names that file and its object B although a.json was
    // the one loaded. The chain ends with the file that came up again.
    EXPECT_NE(error.find("b.json: B: include \"a.json\" loops: a.json -> b.json -> a.json"),
              std::string::npos)
        << error;

    // A chain without a loop, but too long.
    for (int i = 0; i < 12; ++i)
        Write("n" + std::to_string(i) + ".json", R"({"name": "N", "children": [{"include": "n)" +
                                                     std::to_string(i + 1) + R"(.json"}]})");
    // Ends the chain n0 to n12 without a loop. That is twelve includes in a row, so depth is the
    // only fault, and the limit of 8 has to stop the load before it gets here.
    Write("n12.json", R"({"name": "End"})");
    error = Load("n0.json");
    EXPECT_NE(error.find("includes nest deeper than 8: n0.json -> n1.json"), std::string::npos)
        << error;
}

TEST_F(LayoutFiles, RefusesNestingDeepEnoughToExhaustTheStack) {
    std::string text;
    // Each round opens an object and an array, so the text nests 60000 deep. It is still well
    // formed, with an empty innermost list and every bracket closed by the next loop, so only the
    // depth limit can refuse it.
    for (int i = 0; i < 30000; ++i) text += R"({"name": "x", "children": [)";
    for (int i = 0; i < 30000; ++i) text += "]}";
    Write("deep.json", text);
    std::string error = Load("deep.json");
    EXPECT_NE(error.find("deep.json: "), std::string::npos) << error;
    EXPECT_NE(error.find("nested deeper than 64 levels"), std::string::npos) << error;
}

// Each fault names the file and the object, so a designer can find it.
TEST_F(LayoutFiles, RefusesWhatItWouldOtherwiseDropOrMisread) {
    struct Case {
        const char* name;
        std::string object;  // the one object of main.json
        // Only has to match the start of the message after the file name, so an entry may stop
        // early: the huge position leaves out the range, the missing sprite the folder.
        std::string fault;   // the error after "main.json: "
    } cases[] = {
        {"unknown object key", R"({"name": "A", "colour": "#FFFFFF"})",
         "A: unknown key \"colour\""},
        {"unknown image key", R"({"name": "A", "image": {"colour": "#FFFFFF"}})",
         "A: image: unknown key \"colour\""},
        {"unknown label key", R"({"name": "A", "label": {"txt": "HI"}})",
         "A: label: unknown key \"txt\""},
        {"unknown button key", R"({"name": "A", "button": {"enabled": false}})",
         "A: button: unknown key \"enabled\""},
        {"key beside include",
         R"({"name": "A", "children": [{"include": "b.json", "pos": [1, 2]}]})",
         "A: unknown key \"pos\" beside \"include\""},
        {"include out of the folder", R"({"name": "A", "children": [{"include": "../x.json"}]})",
         "A: include \"../x.json\" must name a file beside the layout"},
        {"huge rotation", R"({"name": "A", "rotation": 1e300})",
         "A: \"rotation\" must be between -3600 and 3600"},
        {"negative size", R"({"name": "A", "size": [-5, 10]})",
         "A: \"size\" must be between 0 and 100000"},
        {"huge position", R"({"name": "A", "pos": [0, 1e9]})", "A: \"pos\" must be between"},
        {"label size zero", R"({"name": "A", "label": {"size": 0}})",
         "A: label: \"size\" must be between 1 and 1000"},
        {"number out of double range", "{\"name\": \"A\",\n \"label\": {\"size\": 1e400}}",
         "not valid JSON: line 2, column 20: number overflow parsing '1e400'"},
        {"text not a string", R"({"name": "A", "label": {"text": 5}})",
         "A: label: \"text\" must be a string"},
        {"bad colour", R"({"name": "A", "image": {"color": "#12345"}})",
         "A: image: \"color\" \"#12345\" must be #RRGGBB or #RRGGBBAA"},
        {"unknown face", R"({"name": "A", "label": {"face": "italic"}})",
         "A: label: unknown face \"italic\""},
        {"unknown alignment", R"({"name": "A", "label": {"align": "Centre"}})",
         "A: label: unknown alignment \"Centre\""},
        {"negative press offset", R"({"name": "A", "button": {"pressOffset": -6}})",
         "A: button: \"pressOffset\" must be between 0 and 100000"},
        {"button false", R"({"name": "A", "button": false})",
         "A: \"button\" must be true or an object"},
        {"active not a flag", R"({"name": "A", "active": 0})",
         "A: \"active\" must be true or false"},
        {"child without a name", R"({"name": "A", "children": [{"pos": [0, 0]}]})",
         "A: every object needs a \"name\""},
        {"name with a slash", R"({"name": "A", "children": [{"name": "B/C"}]})",
         "A: object name \"B/C\" may not hold a '/'"},
        {"missing sprite", R"({"name": "A", "image": {"sprite": "sprites/none.svg"}})",
         "A: image: sprite \"sprites/none.svg\" does not exist under"},
        {"sprite linked out of assets", R"({"name": "A", "image": {"sprite": "sprites/link.svg"}})",
         "A: image: sprite \"sprites/link.svg\" leads outside"},
        {"sprite in a folder linked out of assets, after one that is inside",
         R"({"name": "A", "image": {"sprite": "sprites/coin.svg"},
             "children": [{"name": "B", "image": {"sprite": "sprites/away/far.svg"}}]})",
         "A/B: image: sprite \"sprites/away/far.svg\" leads outside"},
        {"field twice", R"({"name": "A", "pos": [0, 0], "pos": [1, 1]})",
         "field \"pos\" appears twice"},
    };
    // Neither b.json nor ../x.json is written in this test, so the faults around an include have
    // to be found in the entry itself, not by opening the file it names.
    for (const Case& c : cases) {
        Write("main.json", c.object);
        std::string error = Load("main.json");
        EXPECT_NE(error.find("main.json: " + c.fault), std::string::npos)
            << c.name << ": " << error;
    }
}

// Pictures are checked against one listing of their folder: a link that stays inside assets/ is
// a picture like any other, and a folder or a dangling link with a picture's name is not.
TEST_F(LayoutFiles, TellsPicturesFromLinksAndFoldersInOneListing) {
    // The target is in the same folder, so following this link never leaves assets/.
    fs::create_symlink(dir / "assets" / "sprites" / "coin.svg",
                       dir / "assets" / "sprites" / "alias.svg");
    fs::create_directories(dir / "assets" / "sprites" / "folder.svg");
    // gone.svg is never created, so this link has a picture's name with nothing behind it.
    fs::create_symlink(dir / "assets" / "sprites" / "gone.svg",
                       dir / "assets" / "sprites" / "dangling.svg");
    Write("main.json", R"({"name": "A", "image": {"sprite": "sprites/alias.svg"},
        "children": [{"name": "B", "image": {"sprite": "sprites/coin.svg"}}]})");
    EXPECT_EQ(Load("main.json"), "");
    for (const char* name : {"folder.svg", "dangling.svg"}) {
        // A names a good picture from the same folder first, so B's bad one is looked up after a
        // lookup there has already succeeded.
        Write("main.json", std::string(R"({"name": "A", "image": {"sprite": "sprites/coin.svg"},
            "children": [{"name": "B", "image": {"sprite": "sprites/)") +
                               name + R"("}}]})");
        // Both names are there in the folder, yet they have to be reported as missing, since
        // neither leads to a file.
        EXPECT_NE(Load("main.json").find("does not exist under"), std::string::npos) << name;
    }
}

TEST_F(LayoutFiles, RefusesAFileThatNeverEnds) {
    // /dev/zero opens like a file but gives bytes without end, so a loader that read up to the end
    // would never return.
    fs::create_symlink("/dev/zero", dir / "layouts" / "zero.json");
    EXPECT_NE(Load("zero.json").find("zero.json: is not a readable file"), std::string::npos);
    // One byte over the limit. Blanks alone are not valid JSON either, so getting the size message
    // shows that the size is checked before the text is parsed.
    Write("big.json", std::string(LayoutLoader::MAX_FILE_BYTES + 1, ' '));
    EXPECT_NE(Load("big.json").find("big.json: is larger than 1024 KiB"), std::string::npos);
}

}  // namespace
}  // namespace quorvel
