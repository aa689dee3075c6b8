/*
 * Turns lines of text into play: ScriptLine parses a line, Execute carries it out, and taps, keys
 * and typed text become input events handed to GameApp with the frame that should see them. State,
 * Store and CatalogueJson go the other way and read the game back as JSON without running a frame.
 * A press leaves its position and a flag behind for the release that has to follow it. Failures
 * travel up as false with an error text, and Run adds the line number and ends with code 2.
 */
#include "app/ScriptDriver.h"

#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/GameApp.h"
#include "app/ScriptLine.h"
#include "core/LevelData.h"
#include "core/LevelPackStyle.h"
#include "engagement/QuestManager.h"
#include "engagement/TournamentManager.h"
#include "platform/Clock.h"
#include "platform/EventSystem.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/TextInput.h"
#include "play/GameController.h"
#include "play/HeaderPanel.h"
#include "play/InputPanel.h"
#include "play/KeyboardObject.h"

namespace quorvel {

using nlohmann::json;

namespace {

// The switch has no default, so a compiler that warns about unhandled enum values can point at a
// level type added later.
const char* LevelTypeName(LevelType t) {
    switch (t) {
        case LevelType::Normal:
            return "Normal";
        case LevelType::Daily:
            return "Daily";
        case LevelType::Bonus:
            return "Bonus";
        case LevelType::Replay:
            return "Replay";
        case LevelType::DailyReplay:
            return "DailyReplay";
    }
    // A value without a case shows up as an empty "curLevelType" in the state line.
    return "";
}

// Only the centre counts, with the edges included: on a canvas 1080 wide, a centre at x = 1080 is
// on it and one at 1081 is not, however much of the object still shows.
bool OnCanvas(const SceneObject& o, Vec2 canvasSize) {
    const Vec2 c = o.transform.Centre();
    return c.x >= 0 && c.x <= canvasSize.x && c.y >= 0 && c.y <= canvasSize.y;
}

// The last active object of that name in draw order (the topmost), preferring one whose centre
// is on the canvas: a panel slid off to the side keeps its buttons active but out of reach.
void FindAllVisible(SceneObject& o, const std::string& name, Vec2 canvasSize, SceneObject*& last,
                    SceneObject*& lastOnCanvas) {
    // Stopping here drops the whole subtree, so a button that is itself active under a hidden
    // panel is not found.
    if (!o.activeSelf() || o.destroyed()) return;
    if (o.name == name) {
        // Overwritten on purpose instead of stopping at the first match: the walk follows draw
        // order, so what remains at the end is the topmost.
        last = &o;
        if (OnCanvas(o, canvasSize)) lastOnCanvas = &o;
    }
    // Children come after their parent and in index order, so a later sibling, or a child sharing
    // its parent's name, replaces the earlier match.
    for (size_t i = 0; i < o.childCount(); ++i)
        FindAllVisible(*o.child(i), name, canvasSize, last, lastOnCanvas);
}

// With a canvas 1080 wide, a match centred at x = 540 followed by one at x = 1620 leaves the
// second in `last` and the first in `lastOnCanvas`, and the first is returned. An off-canvas match
// is still returned when it is the only kind; null means no active object has the name.
SceneObject* FindTopmost(SceneObject& root, const std::string& name, Vec2 canvasSize) {
    SceneObject* last = nullptr;
    SceneObject* lastOnCanvas = nullptr;
    FindAllVisible(root, name, canvasSize, last, lastOnCanvas);
    return lastOnCanvas ? lastOnCanvas : last;
}

// A null level becomes an empty object instead of being skipped, so every level keeps its index in
// the printed arrays.
json LevelJson(const LevelData* data) {
    json j = json::object();
    if (!data) return j;
    j["answer"] = data->puzzleLines;
    j["difficulty"] = data->difficulty;
    j["category"] = data->category;
    return j;
}

// Stored strings and keys are whatever bytes were written, not always UTF-8: a bad byte is
// printed as U+FFFD, as the event sink does, instead of throwing out of the run.
std::string JsonLine(const json& j) {
    // An indent of -1 keeps the whole reply on one line, so a reader can take one line as one
    // answer; the false leaves valid UTF-8 text unescaped.
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace

// The driver keeps a reference to the stream, so a stream passed in has to outlive it.
ScriptDriver::ScriptDriver(GameApp& app, std::ostream* out)
    : app_(app), out_(out ? *out : std::cout) {}

// An unreadable script gives the same code, 2, as a failed command; no frame has run by then.
int ScriptDriver::RunFile(const std::string& path) {
    if (path == "-") return Run(std::cin);
    std::ifstream in(path);
    if (!in) {
        std::cerr << "quorvel: cannot read the script " << path << "\n";
        return 2;
    }
    return Run(in);
}

// Stops at the first failing command; the end of the input and a quit both count as success.
int ScriptDriver::Run(std::istream& in) {
    // The scene starts (restores the save, loads the first screen) before the first command.
    app_.Frame();
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before the line is looked at, blank lines and remarks included, so the number in
        // an error matches the one a text editor shows.
        ++number;
        bool quit = false;
        std::string error;
        if (!Execute(line, quit, error)) {
            std::cerr << "quorvel: script line " << number << ": " << error << "\n";
            return 2;
        }
        if (quit) return 0;
    }
    return 0;
}

// A '/' anywhere in the argument selects the path lookup, which wants one exact object; a plain
// name goes through the topmost search instead.
SceneObject* ScriptDriver::FindVisible(const std::string& nameOrPath) const {
    SceneObject& root = *app_.scene().root;
    if (nameOrPath.find('/') != std::string::npos) {
        SceneObject* o = root.Find(nameOrPath);
        // A path may start below the root or below the canvas; the root is tried first and wins if
        // both match.
        if (!o) o = app_.scene().canvas->Find(nameOrPath);
        // Checks the ancestors as well as the object. Unlike the search by name, a path has no
        // preference for objects on the canvas.
        return o && o->activeInHierarchy() ? o : nullptr;
    }
    return FindTopmost(root, nameOrPath, app_.scene().canvas->transform.size);
}

// A run without a display falls back to a default view, so tap points can still be worked out.
CanvasView ScriptDriver::View() const {
    return app_.display() ? app_.display()->view() : CanvasView{};
}

// Down and up events share one pointer id so that they belong to the same finger, and the position
// is marked as being in canvas units already.
InputEvent ScriptDriver::Finger(InputEvent::Kind kind, Vec2 at) const {
    InputEvent e;
    e.kind = kind;
    e.pointerId = 1;
    e.position = at;
    e.inCanvasUnits = true;
    return e;
}

// A tap takes two frames, one for down and one for up. The point is worked out once beforehand, so
// the finger lifts where it went down and `target` is not touched again, even if the first frame
// moves or removes it.
bool ScriptDriver::Tap(SceneObject& target) {
    Vec2 p = EventSystem::TapPoint(target.transform, View());
    app_.Frame({Finger(InputEvent::Kind::PointerDown, p)});
    app_.Frame({Finger(InputEvent::Kind::PointerUp, p)});
    return true;
}

bool ScriptDriver::Execute(const std::string& line, bool& quit, std::string& error) {
    ScriptCommand command;
    if (!ScriptLine::Parse(line, command, error)) return false;
    const std::string& arg = command.arg;
    using Kind = ScriptCommand::Kind;
    switch (command.kind) {
        case Kind::None:
            return true;
        case Kind::Wait:
            // Waiting runs real game frames, so animations and timers advance with it; "wait 0"
            // runs none.
            for (long i = 0; i < command.frames; ++i) app_.Frame();
            return true;
        case Kind::Tap: {
            SceneObject* target = FindVisible(arg);
            if (!target) {
                error = "no visible object named '" + arg + "'";
                return false;
            }
            return Tap(*target);
        }
        case Kind::Press: {
            SceneObject* target = FindVisible(arg);
            if (!target) {
                error = "no visible object named '" + arg + "'";
                return false;
            }
            // The point is stored instead of the object, so the later release goes to the same
            // spot even if the object has moved on meanwhile.
            held_ = EventSystem::TapPoint(target->transform, View());
            holding_ = true;
            app_.Frame({Finger(InputEvent::Kind::PointerDown, held_)});
            return true;
        }
        case Kind::Release:
            if (!holding_) {
                error = "release needs a press before it";
                return false;
            }
            holding_ = false;
            app_.Frame({Finger(InputEvent::Kind::PointerUp, held_)});
            return true;
        case Kind::Type: {
            // A focused text box takes the letters as the window delivers typed text.
            if (TextInput::Focused()) {
                InputEvent e;
                // The whole argument travels in one event and one frame, spaces and letter case
                // untouched, unlike the key-by-key route below.
                e.kind = InputEvent::Kind::Text;
                e.text = arg;
                app_.Frame({e});
                return true;
            }
            KeyboardObject* keyboard = app_.scene().keyboard;
            // Each key is looked up just before its tap, since the frames of the tap before may
            // have changed the keyboard. "cat" taps C, A and T in six frames; a missing key stops
            // there, with the earlier letters already typed.
            for (char c : arg) {
                if (c == ' ') continue;
                // The cast to unsigned char is needed because toupper is undefined for negative
                // values, which bytes of non-ASCII letters can be where char is signed.
                std::string name(1, static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
                SceneObject* key = keyboard ? FindTopmost(keyboard->object(), name,
                                                          app_.scene().canvas->transform.size)
                                            : nullptr;
                if (!key) {
                    error = "no visible key '" + name + "' on the keyboard";
                    return false;
                }
                Tap(*key);
            }
            return true;
        }
        case Kind::Key: {
            InputEvent e;
            e.kind = InputEvent::Kind::Key;
            e.key = arg;
            app_.Frame({e});
            return true;
        }
        case Kind::Screenshot:
            // Drawn again first, so the saved picture shows the scene as the commands so far have
            // left it.
            app_.DrawNow();
            if (!app_.display() || !app_.display()->SaveScreenshot(arg)) {
                error = "cannot write the screenshot " + arg;
                return false;
            }
            return true;
        case Kind::Window:
            if (!app_.display() || !app_.display()->SetOutputSize(command.width, command.height)) {
                error = "cannot resize the window to " + arg;
                return false;
            }
            // The canvas follows on the next frame, as it would after a player's resize.
            app_.Frame();
            return true;
        case Kind::State:
            // std::endl flushes as well, so a program driving the game through a pipe gets its
            // answer before it sends the next command.
            out_ << JsonLine(State()) << std::endl;
            return true;
        case Kind::Frames: {
            const GameApp::FrameTimes times = app_.TakeFrameTimes();
            out_ << JsonLine({{"frames", times.frames},
                              {"busiestMs", times.busiestMs},
                              {"totalMs", times.totalMs}})
                 << std::endl;
            return true;
        }
        case Kind::Store:
            out_ << JsonLine(Store()) << std::endl;
            return true;
        case Kind::Catalogue:
            out_ << JsonLine(CatalogueJson()) << std::endl;
            return true;
        case Kind::Quit:
            quit = true;
            return true;
        case Kind::Advance:
            // The device clock jumps; no frame runs, so the game notices on its next one.
            if (Clock* clock = Platform::Get().clock)
                clock->Jump(static_cast<double>(command.seconds));
            return true;
    }
    return true;
}

// Needs the controller and the canvas. The header, input panel, tournament and quest manager may
// be absent: without an input panel "slots" and "fixed" are empty arrays, while the tournament and
// quest keys are left out altogether.
json ScriptDriver::State() const {
    GameScene& scene = app_.scene();
    GameController& c = *scene.controller;
    json j;
    j["gameState"] = GameStateName(c.gameState);
    j["curLevelType"] = LevelTypeName(c.curLevelType);
    j["curLevelSet"] = c.curLevelSet ? LevelSetNameString(c.curLevelSet->levelSetName) : "";
    json levelNum = json::object();
    for (const LevelSet& set : c.levelSets)
        levelNum[LevelSetNameString(set.levelSetName)] = set.levelNum;
    j["levelNum"] = levelNum;
    j["numCoins"] = c.numCoins;
    j["numHints"] = c.numHints;
    j["numArrowsHints"] = c.numArrowsHints;
    j["numRocketHints"] = c.numRocketHints;
    j["levelTimeElapsed"] = c.levelTimeElapsed;
    // Prefers the text actually on the header; the controller's own wording stands in when there
    // is no such label.
    j["levelText"] = scene.header && scene.header->levelText ? scene.header->levelText->text
                                                             : c.headerLevelText();
    j["trophies"] = c.GetTrophyTotal();
    j["dailyPuzzleIndex"] = c.GetDailyPuzzleIndexForToday();
    json slots = json::array();
    json fixed = json::array();
    if (scene.inputPanel) {
        for (const auto& slot : scene.inputPanel->DescribeLetterSlots())
            slots.push_back({{"letter", slot.letter}, {"state", slot.state}});
        for (const std::string& f : scene.inputPanel->FixedCharacters()) fixed.push_back(f);
    }
    j["slots"] = slots;
    j["fixed"] = fixed;
    // Panels parked to either side have a large local x, so the sign is dropped: 0 is listed,
    // while 1080 and -1080 are both left out.
    json panels = json::array();
    for (SceneObject* panel : scene.panels) {
        // Shown: active and slid onto the screen.
        if (panel->activeInHierarchy() && std::fabs(panel->transform.localPosition.x) < 1000)
            panels.push_back(panel->name);
    }
    j["panels"] = panels;
    const Vec2 canvas = scene.canvas->transform.size;
    // Two plain numbers in braces make a JSON array, [width, height]; the pairs that begin with a
    // string, further down, make objects.
    j["canvas"] = {canvas.x, canvas.y};
    if (const TournamentManager* t = scene.tournament) {
        json players = json::array();
        for (const TournamentPlayer& p : t->players)
            players.push_back(
                {{"name", p.playerName}, {"trophies", p.trophyAmount}, {"me", p.isMe()}});
        j["tournament"] = {
            {"active", t->TournamentIsActive()},          {"complete", t->TournamentIsComplete()},
            {"secondsLeft", t->GetNumSecondsRemaining()}, {"place", t->GetPlacementText()},
            {"prize", t->GetPrizeForMyPlayer()},          {"players", players}};
    }
    if (scene.questManager) {
        json quests = json::array();
        for (const Quest& q : scene.questManager->quests)
            quests.push_back({{"type", Quest::TypeName(q.type)},
                              {"total", q.currentTotal},
                              {"claimed", q.amountClaimed},
                              {"header", q.GetQuestHeaderText()},
                              {"amount", q.GetAmountText()},
                              {"ready", q.IsReady()}});
        j["quests"] = quests;
        j["questRefreshTimeLeft"] = scene.questManager->questRefreshTimeLeft;
    }
    return j;
}

// Stored values come in several types, so the visitor writes each one as its own JSON type.
// Starting from an object makes an empty store print {} and not null.
json ScriptDriver::Store() const {
    json j = json::object();
    for (const auto& entry : app_.store().all())
        std::visit([&](const auto& v) { j[entry.first] = v; }, entry.second);
    return j;
}

// Lists the content as the controller holds it, answers included. Daily levels belong to the
// controller and not to a set, so they stand beside "sets".
json ScriptDriver::CatalogueJson() const {
    GameController& c = *app_.scene().controller;
    json sets = json::object();
    for (const LevelSet& set : c.levelSets) {
        json s;
        json packs = json::array();
        for (const LevelPack& pack : set.levelPacks) {
            json p;
            p["id"] = pack.levelPackId;
            p["name"] = pack.levelPackName;
            p["style"] = std::string(LevelPackStyleName(pack.levelPackStyle));
            p["coinPrice"] = pack.levelPackCoinUnlockAmount;
            p["trophyPrice"] = pack.levelPackTrophyUnlockAmount;
            json levels = json::array();
            for (const LevelData* level : pack.levels) levels.push_back(LevelJson(level));
            p["levels"] = levels;
            packs.push_back(p);
        }
        s["packs"] = packs;
        json bonus = json::array();
        for (const LevelData* level : set.bonusLevels) bonus.push_back(LevelJson(level));
        s["bonusLevels"] = bonus;
        sets[LevelSetNameString(set.levelSetName)] = s;
    }
    json daily = json::array();
    for (const LevelData* level : c.dailyLevels) daily.push_back(LevelJson(level));
    return {{"sets", sets}, {"dailyLevels", daily}};
}

}  // namespace quorvel
