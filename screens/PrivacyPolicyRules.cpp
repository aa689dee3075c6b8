/*
 * Decides from the facts handed in whether the privacy notice is due, and separately whether a
 * player counts as returning. ShouldShowNotice tests its conditions in a fixed order and returns
 * the first reason that settles the matter, so reordering them changes which reason is reported.
 * Dates are compared as whole day numbers and versions as lists of numbers. The result of
 * IsReturningUser is not consulted here by ShouldShowNotice, which reads the declared state from
 * its facts.
 */
#include "screens/PrivacyPolicyRules.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/Log.h"

namespace quorvel {

namespace {

constexpr const char* kTag = "[PrivacyPolicy] ";

void Say(const std::string& line) {
    Log::Info(kTag + line);
}

std::string DateText(const LocalDate& d) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", d.year, d.month, d.day);
    return buffer;
}

bool Before(const LocalDate& a, const LocalDate& b) {
    return Clock::DayNumber(a) < Clock::DayNumber(b);
}

// Accepts only runs of digits joined by single dots. An empty text, "v1", "1..2" and "1.2." all
// give no value, because each part must begin with a digit.
std::optional<std::vector<long>> VersionParts(const std::string& text) {
    std::vector<long> parts;
    size_t i = 0;
    while (true) {
        size_t start = i;
        long value = 0;
        // Nine digits at most, so the value fits even a 32-bit long. A tenth digit is neither the
        // end nor a dot, and the text is rejected below.
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - start < 9)
            value = value * 10 + (text[i++] - '0');
        if (i == start) return std::nullopt;
        parts.push_back(value);
        if (i == text.size()) return parts;
        if (text[i] != '.') return std::nullopt;
        ++i;
    }
}

}  // namespace

std::optional<LocalDate> PrivacyPolicyRules::ParseDate(const std::string& text,
                                                       std::string& error) {
    auto digits = [&](size_t from, size_t count, int& out) {
        out = 0;
        for (size_t k = from; k < from + count; ++k) {
            if (text[k] < '0' || text[k] > '9') return false;
            out = out * 10 + (text[k] - '0');
        }
        return true;
    };
    LocalDate d;
    // The length is tested first, which keeps every index after it in range. Signs and spaces fail
    // the digit test.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !digits(0, 4, d.year) ||
        !digits(5, 2, d.month) || !digits(8, 2, d.day)) {
        error = "'" + text + "' is not a date written yyyy-MM-dd";
        return std::nullopt;
    }
    // A day that does not exist comes back from the round trip as another day.
    if (d.month < 1 || d.month > 12 || d.day < 1 ||
        !(Clock::DateOfDayNumber(Clock::DayNumber(d)) == d)) {
        error = "'" + text + "' is not a day of the calendar";
        return std::nullopt;
    }
    return d;
}

PrivacyPolicyRules::Decision PrivacyPolicyRules::ShouldShowNotice(const Facts& f) {
    if (!f.config) {
        Say("Config is null, notice disabled.");
        return Decision::NoConfig;
    }
    if (!f.config->Enable) {
        Say("Notice Disabled.");
        return Decision::Disabled;
    }
    if (f.dismissed) {
        Say("Notice already dismissed.");
        return Decision::Dismissed;
    }
    // A missing date is an ordinary outcome and returns without a log line, unlike an unreadable
    // one, which is logged as an error.
    if (f.config->Date.empty()) return Decision::NoDate;
    std::string error;
    std::optional<LocalDate> start = ParseDate(f.config->Date, error);
    if (!start) {
        Log::Error(std::string(kTag) + "Could not parse config date: " + error);
        return Decision::BadDate;
    }
    Say("current: " + DateText(f.today) + " | start: " + DateText(*start) +
        " | install: " + DateText(f.install));
    // An undeclared state and a declared "not returning" are treated alike: both must pass the
    // install and first start checks.
    const bool declaredReturning = f.declaredReturning.value_or(false);
    if (!declaredReturning) {
        // Stands before the start date checks, so a player who installed today gets this reason
        // whatever the start date is.
        if (f.install == f.today) {
            Say("Install date and current date are the same.");
            return Decision::InstalledToday;
        }
        if (!Before(f.firstStart, *start)) return Decision::FirstStartOnOrAfterStart;
    }
    // The start day itself counts as started: with a start of 2024-03-10, the notice can show from
    // that day on.
    if (Before(f.today, *start)) {
        Say("Current time before popup start date.");
        return Decision::BeforeStart;
    }
    if (declaredReturning) return Decision::Show;
    // The install date can be later than the first start. With a first start on 1 March, an
    // install on 12 March and a start date of 10 March, the earlier check passes and this one
    // still declines.
    return Before(f.install, *start) ? Decision::Show : Decision::InstalledOnOrAfterStart;
}

const char* PrivacyPolicyRules::DecisionName(Decision decision) {
    switch (decision) {
        case Decision::Show:
            return "show";
        case Decision::NoConfig:
            return "no record";
        case Decision::Disabled:
            return "switched off";
        case Decision::Dismissed:
            return "already acknowledged";
        case Decision::NoDate:
            return "no start date";
        case Decision::BadDate:
            return "unreadable start date";
        case Decision::InstalledToday:
            return "installed today";
        case Decision::FirstStartOnOrAfterStart:
            return "first start on or after the start date";
        case Decision::BeforeStart:
            return "before the start date";
        case Decision::InstalledOnOrAfterStart:
            return "installed on or after the start date";
    }
    // Reached only by a value outside the enumeration.
    return "";
}

// Compares part by part as numbers, so "1.10" is newer than "1.9", and missing parts count as 0,
// so "1.2" equals "1.2.0". If either text is malformed there is no order at all.
std::optional<int> PrivacyPolicyRules::CompareVersions(const std::string& a, const std::string& b) {
    auto pa = VersionParts(a), pb = VersionParts(b);
    if (!pa || !pb) return std::nullopt;
    for (size_t i = 0; i < std::max(pa->size(), pb->size()); ++i) {
        long x = i < pa->size() ? (*pa)[i] : 0, y = i < pb->size() ? (*pb)[i] : 0;
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

bool PrivacyPolicyRules::IsReturningUser(std::optional<bool> declared,
                                         const std::string& currentVersion,
                                         const std::string& installVersion) {
    // A declared state wins outright, even when it is false and the versions would show an update.
    if (declared) {
        Say(std::string("Using developer-provided user state: isReturningUser=") +
            (*declared ? "True" : "False"));
        return *declared;
    }
    if (installVersion.empty()) return false;
    std::optional<int> order = CompareVersions(currentVersion, installVersion);
    // Versions that cannot be compared, equal versions and a downgrade all count as not updated.
    const bool updated = order && *order > 0;
    Say(std::string("Is Updated Player: ") + (updated ? "True" : "False") + ". Install Version " +
        installVersion);
    return updated;
}

}  // namespace quorvel
