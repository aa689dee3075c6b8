/*
 * Makes a tap hide an overlay: AddTo walks the overlay's tree and attaches the component, and
 * Start later connects Dismiss to a button on each object.
 */
#include "presentation/TutorialDismissOnClick.h"

#include <functional>

#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Label.h"

namespace quorvel {

void TutorialDismissOnClick::Start() {
    Button* button = object().GetComponent<Button>();
    // A button already on the object is reused, and Dismiss joins its handlers.
    if (!button) button = &object().AddComponent<Button>();
    button->onClick.Add([this] { Dismiss(); });
}

void TutorialDismissOnClick::Dismiss() {
    SceneObject& target = dismissTarget ? *dismissTarget : object();
    target.SetActive(false);
}

void TutorialDismissOnClick::AddTo(SceneObject& overlay) {
    // A named std::function, so that the lambda can call itself on the children.
    std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
        if (o.GetComponent<Image>() || o.GetComponent<Label>()) {
            auto* dismiss = o.GetComponent<TutorialDismissOnClick>();
            if (!dismiss) dismiss = &o.AddComponent<TutorialDismissOnClick>();
            // Set on reused components too, so an earlier target gives way to this overlay.
            dismiss->dismissTarget = &overlay;
            // A text is a tap target too: "any picture or text" hides the overlay.
            if (auto* label = o.GetComponent<Label>()) label->raycastTarget = true;
        }
        for (size_t i = 0; i < o.childCount(); ++i) walk(*o.child(i));
    };
    walk(overlay);
}

}  // namespace quorvel
