/*
 * Holds alerts in a queue whose front entry is the one on screen. Showing an alert appends to it
 * and draws only when nothing else is waiting; answering, by button or back key, removes the
 * front, tears down its objects and draws the next. The drawn group and the input's modal root
 * therefore change together with the queue's front. Links take a separate path: a check of the
 * text, a record, then the opener.
 */
#include "engine/system.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/log.hpp"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace eng {

System::System(Display& display, Input& input, std::function<bool(const std::string&)> opener)
    : display_(display), input_(input), opener_(std::move(opener)) {}

namespace {
constexpr float kAlertTitleWidth = 250, kAlertTitleMinSize = 12;

bool isWebLink(const std::string& url) {
    std::string lower = url.substr(0, 8);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower.rfind("http://", 0) != 0 && lower.rfind("https://", 0) != 0) return false;
    // No control characters or spaces: they could split the link for the opener.
    return std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7f; });
}
}  // namespace

bool System::openURL(const std::string& url) {
    if (!isWebLink(url)) {
        logLine("refused to open a link that is not http or https: " + url);
        return false;
    }
    // Recorded before the opener runs, so a link that then fails to open is in the list too; a
    // refused one is not.
    opened_.push_back(url);
    if (!opener_) return true;
    const bool ok = opener_(url);
    if (!ok) logLine("could not open " + url);
    return ok;
}

std::string System::platformName() const {
#if defined(__ANDROID__)
    return "Android";
#elif defined(__APPLE__)
#if TARGET_OS_IPHONE
    return "iOS";
#else
    return "macOS";
#endif
#elif defined(_WIN32)
    return "Windows";
#else
    return "Linux";
#endif
}

const AlertRecord* System::currentAlert() const { return queue_.empty() ? nullptr : &queue_.front().record; }

void System::showAlert(const std::string& title, const std::string& message, std::vector<std::string> buttons,
                       std::function<void(int)> onChoice) {
    if (buttons.size() > 2) buttons.resize(2);
    // At least one button must exist, since build() hands the first one to the focus hook.
    if (buttons.empty()) buttons.push_back("OK");
    queue_.push_back({{title, message, std::move(buttons)}, std::move(onChoice)});
    // A size of 1 means nothing was open before; otherwise answerAlert() builds this one when its
    // turn comes.
    if (queue_.size() == 1) build();
}

void System::build() {
    const AlertRecord& a = queue_.front().record;
    // Recorded when drawn, not when queued, so a waiting alert is not listed yet.
    shown_.push_back(a);
    alertGroup_ = display_.newGroup(display_.overlay().get());
    Group* g = alertGroup_.get();
    // A dimmed screen that swallows every touch, then the dialog card.
    auto shade = display_.newRect(g, 160, 240, 2000, 2000);
    shade->setFillColor(0, 0, 0, 0.45f);
    shade->setTouchHandler([](const TouchEvent&) { return true; });
    auto card = display_.newRoundedRect(g, 160, 240, 270, 150, 10);
    card->setFillColor(0.97f, 0.97f, 0.97f);
    card->strokeWidth = 1;
    card->setStrokeColor(0.6f, 0.6f, 0.6f);
    // The title keeps to one line above the message: a long one is set
    // smaller to fit the card, and only one too long even then wraps.
    auto title = display_.newText(g, {a.title, 160, 190, titleFont_, 17, 0, 0, TextAlign::Center});
    if (const float w = title->width(); w > kAlertTitleWidth) {
        // A title 300 wide at size 17 becomes floor(17 * 250 / 300) = 14; one 400 wide would get
        // 10 and is held at 12.
        title->fontSize = std::max(kAlertTitleMinSize, std::floor(title->fontSize * kAlertTitleWidth / w));
        if (title->width() > kAlertTitleWidth) title->boxWidth = kAlertTitleWidth;
    }
    title->setFillColor(0.1f, 0.1f, 0.1f);
    auto msg = display_.newText(g, {a.message, 160, 228, font_, 13, 240, 44, TextAlign::Center});
    msg->setFillColor(0.2f, 0.2f, 0.2f);
    const size_t n = a.buttons.size();
    ObjectPtr first;
    for (size_t i = 0; i < n; ++i) {
        // Two buttons stand 130 apart and are 110 wide, which leaves a gap of 20.
        const float bx = n == 1 ? 160.0f : (i == 0 ? 95.0f : 225.0f);
        auto btn = display_.newRoundedRect(g, bx, 288, n == 1 ? 200.0f : 110.0f, 32, 6);
        btn->setFillColor(0.22f, 0.47f, 0.85f);
        auto label = display_.newText(g, {a.buttons[i], bx, 288, font_, 15, 0, 0, TextAlign::Center});
        // Counted from 1 because 0 stands for the back key.
        const int index = static_cast<int>(i) + 1;
        btn->setTouchHandler([this, index](const TouchEvent& e) {
            if (e.phase == TouchEvent::Phase::Ended) answerAlert(index);
            return true;
        });
        (void)label;
        if (!first) first = btn;
    }
    input_.setModalRoot(alertGroup_);
    if (focusOpened_) focusOpened_(first);
}

void System::answerAlert(int index) {
    if (queue_.empty()) return;
    // Taken out of the queue first, as erasing the entry would destroy the callback still to be
    // called.
    Pending p = std::move(queue_.front());
    queue_.erase(queue_.begin());
    if (alertGroup_) alertGroup_->removeSelf();
    alertGroup_.reset();
    input_.setModalRoot(nullptr);
    if (!queue_.empty()) build();
    else if (focusClosed_) focusClosed_();
    // Called last, when the queue and screen are settled, so the callback may itself show an
    // alert: it is drawn at once or waits behind those queued.
    if (p.onChoice) p.onChoice(index);
}

bool System::handleKey(const KeyEvent& e) {
    if (queue_.empty()) return false;
    // Answers on release only; the press is swallowed below without effect.
    if (e.keyName == "back" && e.phase == KeyEvent::Phase::Up) answerAlert(0);
    return e.keyName == "back" || e.keyName == "menu";
}

}  // namespace eng
