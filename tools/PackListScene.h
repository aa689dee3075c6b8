/*
 * Builds the whole screen in one call to BuildPackListScene, which fills a PackListScene with the
 * root of the object tree and pointers to the widgets that callers drive. The pack list asks
 * PackCardAdapter for cards: CreateItemView makes the parts once, and FillItemView finds them by
 * name and redraws them for a pack. Presses travel back through the adapter's callbacks to the
 * status line. The handlers keep the address of the PackListScene, so it must not be moved or
 * copied from its place, and must outlive the use of the widgets.
 */
#pragma once

// A level-select-like screen built from the engine's widgets alone: a list of pack cards (nine
// numbered circles, a bonus star, a lock on the packs ahead) over forty packs, a sideways row of
// set chips, and the three confetti bursts and the snow of the celebration. The widgets demo
// shows it in a window; the widgets benchmark flings it headless.

#include <functional>
#include <string>
#include <vector>

#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/ListView.h"
#include "platform/ParticleEffect.h"
#include "platform/SceneObject.h"
#include "platform/ScrollView.h"
#include "platform/Toggle.h"

namespace quorvel::demo {

// Makes a child of the given size at a position in the parent's space. The small helpers below add
// components to such a node, so a widget reads as nested calls.
inline SceneObject& Node(SceneObject& parent, const std::string& name, Vec2 at, Vec2 size) {
    SceneObject& o = SceneObject::Create(name, parent);
    o.transform.localPosition = {at.x, at.y, 0};
    o.transform.size = size;
    return o;
}

// Adds an Image on each call, so use it once per object. A radius of half the side makes a circle,
// such as 65 on a 130 square.
inline Image& Fill(SceneObject& o, Color color, float radius = 0, std::string sprite = {}) {
    Image& image = o.AddComponent<Image>();
    image.color = color;
    image.cornerRadius = radius;
    image.sprite = std::move(sprite);
    return image;
}

inline Label& Text(SceneObject& o, std::string text, float size, Color color,
                   std::string face = "bold") {
    Label& label = o.AddComponent<Label>();
    label.text = std::move(text);
    label.fontSize = size;
    label.color = color;
    label.face = std::move(face);
    return label;
}

// The packs' light and dark colours, in turn.
inline Color PackLight(int pack) {
    // Five colours in rotation, so pack 7 takes entry 2. PackDark must keep the same length and
    // order, since a card uses the two as a pair. The pack number must not be negative.
    static const Color light[] = {Color::Rgb255(255, 244, 214), Color::Rgb255(222, 242, 255),
                                  Color::Rgb255(229, 247, 226), Color::Rgb255(248, 231, 255),
                                  Color::Rgb255(255, 230, 226)};
    return light[pack % 5];
}
inline Color PackDark(int pack) {
    static const Color dark[] = {Color::Rgb255(214, 140, 20), Color::Rgb255(40, 120, 200),
                                 Color::Rgb255(60, 150, 70), Color::Rgb255(140, 70, 190),
                                 Color::Rgb255(210, 80, 60)};
    return dark[pack % 5];
}

// Pack cards for a ListView, each drawn from its pack number alone: whatever a reused card
// showed before is overwritten, and its buttons are rebound, never added to.
class PackCardAdapter : public ListAdapter {
  public:
    // The list gives each item 620 units, so a card 580 high leaves 40 between neighbours.
    static constexpr Vec2 kCard{960, 580};

    int packs = 40;
    // Levels count from 1 and packs from 0, nine to a pack. Level 203 is therefore the fifth
    // circle of pack 22, which holds 199 to 207 and is titled PACK 23.
    int current = 203;  // the next level to play: those before are done, those after locked
    // Both callbacks may stay empty; the press handlers test them before calling.
    std::function<void(int level)> onLevel;
    std::function<void(int pack)> onBonus;
    // Goes up by one for each card filled, which shows how often the list reuses or redraws cards.
    int fills = 0;

    int ItemCount() const override { return packs; }

    // Builds only what is the same for all packs, so the index is ignored. The child names are the
    // contract with FillItemView, which looks them up and uses the result unchecked: rename a part
    // in both places.
    SceneObject& CreateItemView(SceneObject& content, int) override {
        SceneObject& card = Node(content, "Card", {0, 0}, kCard);
        Image& back = Fill(card, Color::White(), 44);
        back.shadowEnabled = true;
        back.shadowColor = Color::Rgb255(0, 0, 0, 0.18f);
        back.shadowOffset = {0, -10};
        Fill(Node(card, "Nature", {0, 0}, {kCard.x, kCard.y - 8}), Color::White(), 0,
             "sprites/packs/nature_0.svg");
        Text(Node(card, "Title", {-200, 236}, {520, 80}), "", 52, Color::White());
        for (int i = 0; i < 9; ++i) {
            // Five circles in the upper row and four in the lower: circle 7 lands at x = -320 + 2
            // * 160 = 0, y = -110. The free fifth place of the lower row, x = 320, is taken by the
            // bonus.
            SceneObject& circle =
                Node(card, "Circle" + std::to_string(i),
                     {-320.0f + (i % 5) * 160, i < 5 ? 70.0f : -110.0f}, {130, 130});
            Fill(circle, Color::White(), 65);
            circle.AddComponent<Button>();
            Text(Node(circle, "Number", {0, 0}, {130, 130}), "", 54, Color::Black());
            SceneObject& mark = Node(circle, "Done", {0, -40}, {44, 44});
            Fill(mark, Color::White(), 0, "sprites/ui/checkmark.svg");
        }
        SceneObject& bonus = Node(card, "Bonus", {320, -110}, {130, 130});
        Fill(bonus, Color::White(), 65);
        bonus.AddComponent<Button>();
        Fill(Node(bonus, "Star", {0, 0}, {80, 80}), Color::White(), 0, "sprites/ui/star.svg");
        SceneObject& lock = Node(card, "Lock", {0, -200}, {360, 90});
        Fill(lock, Color::Rgb255(40, 44, 60, 0.85f), 45);
        Fill(Node(lock, "Icon", {-120, 0}, {56, 56}), Color::White(), 0, "sprites/ui/lock.svg");
        Text(Node(lock, "Price", {40, 0}, {220, 80}), "", 44, Color::White());
        return card;
    }

    // Sets each property that depends on the pack, in both directions, because the card may last
    // have shown another pack. Anything set only when true would linger after scrolling.
    void FillItemView(SceneObject& card, int pack) override {
        ++fills;
        const Color light = PackLight(pack), dark = PackDark(pack);
        // Eight pictures against five colours, so a pairing first repeats after 40 packs, the
        // length of this list.
        card.Find("Nature")->GetComponent<Image>()->sprite =
            "sprites/packs/nature_" + std::to_string(pack % 8) + ".svg";
        Label& title = *card.Find("Title")->GetComponent<Label>();
        title.text = "PACK " + std::to_string(pack + 1);
        title.color = dark;
        // A pack is locked when even its first level lies ahead. With current at 203, pack 22
        // starts at 199 and is open, while pack 23 starts at 208 and is locked.
        bool locked = pack * 9 + 1 > current;
        for (int i = 0; i < 9; ++i) {
            int level = pack * 9 + i + 1;
            SceneObject& circle = *card.Find("Circle" + std::to_string(i));
            bool done = level < current, now = level == current;
            circle.GetComponent<Image>()->color = done  ? dark
                                                  : now ? Color::Rgb255(255, 214, 90)
                                                        : light;
            Label& number = *circle.Find("Number")->GetComponent<Label>();
            number.text = std::to_string(level);
            number.color = done ? Color::White() : dark;
            // A done level's number moves up to make room for the check mark below it, and goes
            // back to the middle otherwise.
            circle.Find("Number")->transform.localPosition.y = done ? 12 : 0;
            circle.Find("Done")->SetActive(done);
            Button& button = *circle.GetComponent<Button>();
            button.interactable = !locked && level <= current;
            // The level is captured by value, so a press reports what this fill put on the circle.
            // The adapter itself is captured by pointer and must outlive the cards.
            button.onClick.Set([this, level] {
                if (onLevel) onLevel(level);
            });
        }
        SceneObject& bonus = *card.Find("Bonus");
        // All nine levels must be done, so standing on the ninth is not enough: pack 21 ends at
        // 198 and is complete at 203, pack 22 ends at 207 and is not.
        bool complete = pack * 9 + 9 < current;
        bonus.GetComponent<Image>()->color =
            complete ? Color::White() : Color::Rgb255(235, 235, 240, 0.9f);
        bonus.Find("Star")->GetComponent<Image>()->color = dark;
        bonus.GetComponent<Button>()->interactable = complete;
        bonus.GetComponent<Button>()->onClick.Set([this, pack] {
            if (onBonus) onBonus(pack);
        });
        SceneObject& lock = *card.Find("Lock");
        lock.SetActive(locked);
        // Written even while the lock is hidden. The price grows by 100 a pack, so pack 23 shows
        // 2800.
        lock.Find("Price")->GetComponent<Label>()->text = std::to_string(500 + 100 * pack);
    }
};

// One of the three pack-complete bursts, fired from a point of the card.
inline ParticleEffect& Burst(SceneObject& parent, const std::string& name, Vec2 at,
                             float direction) {
    SceneObject& o = Node(parent, name, at, {10, 10});
    ParticleEffect& e = o.AddComponent<ParticleEffect>();
    // The burst must not fire as the screen appears; it waits for Play from the confetti button.
    e.playOnEnable = false;
    e.Stop();
    e.bursts = {{0, 120}};
    e.duration = 0.2f;
    e.lifetime = {1.8f, 2.6f};
    e.speed = {900, 2400};
    // Angles are in degrees with 90 pointing up, which is why the left burst uses 70 and the right
    // one 110: both lean towards the middle. The negative gravity below then pulls the pieces
    // down.
    e.direction = direction;
    e.spread = 100;
    e.gravity = {0, -1400};
    e.damping = 1.3f;
    e.size = {16, 30};
    e.aspect = {0.45f, 0.7f};
    e.rotation = {0, 360};
    e.spin = {-540, 540};
    e.palette = {Color::Rgb255(255, 82, 82), Color::Rgb255(255, 196, 0),
                 Color::Rgb255(64, 196, 255), Color::Rgb255(120, 220, 110),
                 Color::Rgb255(200, 120, 255)};
    e.fadeOut = 0.25f;
    return e;
}

// Snow over the whole canvas, already falling when it starts.
inline ParticleEffect& Snow(SceneObject& parent) {
    // Starts 80 units above the top edge of the 1920 canvas, so flakes do not pop into view. The
    // emitter is 1200 wide around x = 540 and so reaches 60 past either side.
    SceneObject& o = Node(parent, "Snow", {540, 2000}, {10, 10});
    ParticleEffect& e = o.AddComponent<ParticleEffect>();
    e.playOnEnable = true;
    e.loop = true;
    e.prewarm = true;
    e.duration = 4;
    e.rate = 30;
    e.shape = ParticleSettings::Shape::Rectangle;
    e.shapeSize = {1200, 0};
    e.lifetime = {7, 9};
    e.speed = {180, 300};
    e.direction = -90;
    e.spread = 10;
    e.sway = {20, 60};
    e.swayFrequency = 0.4f;
    e.size = {10, 26};
    e.roundness = 1;
    e.colorMin = {1, 1, 1, 0.55f};
    e.colorMax = {1, 1, 1, 0.95f};
    e.fadeIn = 0.05f;
    return e;
}

struct PackListScene {
    // Holds the object tree; the raw pointers below refer to components inside it and are of no
    // use once it is gone.
    std::shared_ptr<SceneObject> root;
    ListView* list = nullptr;
    ScrollView* chips = nullptr;
    Label* status = nullptr;
    std::vector<ParticleEffect*> bursts;  // fired 3, 2, 1 as the celebration does
    ParticleEffect* snow = nullptr;
    std::vector<Button*> buttons;  // the bottom bar: jump, glide, confetti, snow
    Toggle* snowSwitch = nullptr;  // the header's switch, which the snow button flips too
    // Held by value because the list is given its address, not a copy.
    PackCardAdapter adapter;
};

// The screen at 1080 x 1920: a header, the chips row (a plain scroll view of thirty buttons),
// the pack list between y 360 and 1560, a bottom bar and a status line.
inline void BuildPackListScene(PackListScene& s) {
    s.root = SceneObject::CreateRoot("Canvas");
    SceneObject& root = *s.root;
    Fill(Node(root, "Background", {540, 960}, {1080, 1920}), Color::Rgb255(236, 240, 247));
    SceneObject& header = Node(root, "Header", {540, 1830}, {1080, 180});
    Fill(header, Color::Rgb255(72, 96, 200));
    Text(Node(header, "Title", {0, 0}, {900, 120}), "LEVEL SELECT", 64, Color::White());
    SceneObject& track = Node(header, "SnowSwitch", {400, 0}, {180, 96});
    Fill(track, Color::Rgb255(228, 232, 238), 48);
    SceneObject& knob = Node(track, "Knob", {-40, 0}, {84, 84});
    s.snowSwitch = &track.AddComponent<Toggle>();
    s.snowSwitch->button = &track.AddComponent<Button>();
    s.snowSwitch->knob = &Fill(knob, Color::White(), 42);
    // The knob lies over the track, so it must let presses through to the button on the track.
    s.snowSwitch->knob->raycastTarget = false;

    s.chips = &ScrollView::Create(root, "Chips", {1080, 150});
    s.chips->transform().localPosition = {540, 1655, 0};
    s.chips->horizontal = true;
    s.chips->vertical = false;
    SceneObject& row = *s.chips->content.Get();
    // Chips are 220 wide at steps of 250, leaving 30 between them. The row is far wider than the
    // 1080 view, which is what makes it scroll.
    row.transform.size = {30 * 250 + 30, 150};
    for (int i = 0; i < 30; ++i) {
        SceneObject& chip =
            Node(row, "Chip" + std::to_string(i), {30 + 125.0f + 250 * i, -75}, {220, 100});
        Fill(chip, i % 2 ? Color::White() : Color::Rgb255(255, 250, 235), 50);
        Text(Node(chip, "Name", {0, 0}, {220, 100}), "SET " + std::to_string(i + 1), 40,
             Color::Rgb255(40, 44, 60));
        Button& b = chip.AddComponent<Button>();
        // The status label is created further down. That works because the handler reads s.status
        // when pressed, not when it is set here.
        b.onClick.Set([&s, i] { s.status->text = "Set " + std::to_string(i + 1) + " chosen"; });
    }
    s.chips->SetScroll({0, 0});

    s.list = &ListView::Create(root, "Packs", {1080, 1200});
    s.list->transform().localPosition = {540, 960, 0};
    // The gap between cards is already part of the item size, so spacing stays 0.
    s.list->itemSize = 620;
    s.list->spacing = 0;
    s.list->paddingStart = 20;
    s.list->paddingEnd = 40;
    s.adapter.onLevel = [&s](int level) {
        s.status->text = "Level " + std::to_string(level) + " pressed";
    };
    s.adapter.onBonus = [&s](int pack) {
        s.status->text = "Bonus of pack " + std::to_string(pack + 1) + " pressed";
    };
    // Attached after the sizes and callbacks are set, so the list starts with its final
    // measurements.
    s.list->SetAdapter(&s.adapter);

    SceneObject& effects = Node(root, "Effects", {0, 0}, {1080, 1920});
    // With its pivot and position at the origin, the positions of the bursts can be given in
    // canvas coordinates.
    effects.transform.pivot = {0, 0};
    s.bursts = {&Burst(effects, "Burst1", {200, 700}, 70),
                &Burst(effects, "Burst2", {540, 600}, 90),
                &Burst(effects, "Burst3", {880, 700}, 110)};

    SceneObject& bar = Node(root, "Bar", {540, 230}, {1080, 200});
    const char* names[] = {"JUMP 20", "GLIDE 35", "CONFETTI", "SNOW"};
    // The order of the names fixes the indexes into s.buttons used for the handlers below: 0
    // jumps, 1 glides, 2 fires confetti and 3 flips the snow.
    for (int i = 0; i < 4; ++i) {
        SceneObject& b = Node(bar, names[i], {-405.0f + 270 * i, 0}, {240, 120});
        Fill(b, Color::Rgb255(90, 170, 90), 60);
        Text(Node(b, "Name", {0, 0}, {240, 120}), names[i], 38, Color::White());
        s.buttons.push_back(&b.AddComponent<Button>());
    }
    SceneObject& line = Node(root, "Status", {540, 90}, {1000, 90});
    s.status =
        &Text(line, "Drag, fling or wheel the lists", 40, Color::Rgb255(40, 44, 60), "regular");
    s.snow = &Snow(root);
    // Off to begin with. The effect plays when its object is enabled, so switching the object on
    // is all it takes to start the snow.
    s.snow->object().SetActive(false);

    s.buttons[0]->onClick.Set([&s] {
        // Items count from 0, so 19 is the card titled PACK 20; likewise 34 below is pack 35.
        s.list->JumpToItem(19, 0.16f);
        s.status->text = "Jumped to pack 20";
    });
    s.buttons[1]->onClick.Set([&s] {
        s.list->SmoothScrollToItem(34, 1.5f, 0.16f);
        s.status->text = "Gliding to pack 35";
    });
    s.buttons[2]->onClick.Set([&s] {
        for (ParticleEffect* b : s.bursts) b->Play();
        s.status->text = "Confetti";
    });
    s.snowSwitch->onValueChanged.Add([&s](bool on) {
        s.snow->object().SetActive(on);
        s.status->text = on ? "Snow on" : "Snow off";
    });
    // Goes through the switch instead of touching the snow, so the switch, the snow and the status
    // line change together whichever control is used.
    s.buttons[3]->onClick.Set([&s] { s.snowSwitch->Flip(); });
}

}  // namespace quorvel::demo
