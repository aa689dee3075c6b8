/*
 * Keeps the test store's purchases in memory and in one JSON file. Charge adds a purchase to the
 * pending list, and Confirm later removes it, moving a non-consumable to the owned list. Both
 * change memory only, so the caller must call Save afterwards for the change to outlive the
 * process. Load replaces the whole state and sets the path that Save writes to.
 */
#include "platform/services/TestBillingAccount.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/Log.h"

namespace quorvel {

namespace {

using nlohmann::json;

json ToJson(const TestBillingAccount::Purchase& p) {
    return {{"productId", p.productId},
            {"type", static_cast<int>(p.type)},
            {"transactionId", p.transactionId},
            {"purchaseToken", p.purchaseToken},
            {"purchaseTime", p.purchaseTimeMs}};
}

// A missing key or a wrong type throws from the JSON library, and Load treats that as a damaged
// file.
std::vector<TestBillingAccount::Purchase> ReadList(const json& list) {
    std::vector<TestBillingAccount::Purchase> out;
    for (const json& e : list) {
        TestBillingAccount::Purchase p;
        p.productId = e.at("productId").get<std::string>();
        const int type = e.at("type").get<int>();
        // Checked before the cast, so that a number with no matching ProductType does not enter
        // the account.
        if (type != 0 && type != 1) throw std::runtime_error("bad product type");
        p.type = static_cast<ProductType>(type);
        p.transactionId = e.at("transactionId").get<std::string>();
        p.purchaseToken = e.at("purchaseToken").get<std::string>();
        p.purchaseTimeMs = e.at("purchaseTime").get<int64_t>();
        out.push_back(std::move(p));
    }
    return out;
}

}  // namespace

void TestBillingAccount::Load(const std::string& path) {
    path_ = path;
    nextOrder_ = 1;
    owned_.clear();
    pending_.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    std::stringstream text;
    text << in.rdbuf();
    try {
        json doc = json::parse(text.str());
        nextOrder_ = doc.at("nextOrder").get<int>();
        if (nextOrder_ < 1) throw std::runtime_error("bad order number");
        owned_ = ReadList(doc.at("owned"));
        pending_ = ReadList(doc.at("pending"));
    } catch (const std::exception& e) {
        const std::string aside = path + ".damaged";
        std::error_code ec;
        std::filesystem::rename(path, aside, ec);
        Log::Error("Test store: the account " + path + " is damaged (" + e.what() +
                   "); moved aside to " + aside + ", starting an empty account");
        // Reading may have filled some members before it threw, for instance owned_ when "pending"
        // is bad, so all three are reset again.
        nextOrder_ = 1;
        owned_.clear();
        pending_.clear();
    }
}

bool TestBillingAccount::Save() const {
    json owned = json::array(), pending = json::array();
    for (const Purchase& p : owned_) owned.push_back(ToJson(p));
    for (const Purchase& p : pending_) pending.push_back(ToJson(p));
    const json doc = {{"nextOrder", nextOrder_}, {"owned", owned}, {"pending", pending}};
    const std::string temp = path_ + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << doc.dump(2) << '\n';
        // Pushes buffered data out before the check below, so that a full disk is noticed while
        // the old file is still untouched.
        out.flush();
        if (!out) {
            Log::Error("Test store: cannot write the account " + temp);
            std::remove(temp.c_str());
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path_, ec);
    if (ec) {
        Log::Error("Test store: cannot replace the account " + path_ + ": " + ec.message());
        return false;
    }
    return true;
}

TestBillingAccount::Purchase TestBillingAccount::Charge(const std::string& productId,
                                                        ProductType type, int64_t nowMs) {
    char order[32];
    // The counter is saved with the account, so numbers go on after a restart. Order 7 becomes
    // "GPA.3371-0000-0000-00007"; even a ten-digit number fits the 32 bytes.
    std::snprintf(order, sizeof order, "GPA.3371-0000-0000-%05d", nextOrder_++);
    Purchase p{productId, type, order, "qtok." + productId + "." + order, nowMs};
    pending_.push_back(p);
    return p;
}

void TestBillingAccount::Confirm(const std::string& transactionId) {
    auto it = std::find_if(pending_.begin(), pending_.end(),
                           [&](const Purchase& p) { return p.transactionId == transactionId; });
    // An unknown or already confirmed id changes nothing.
    if (it == pending_.end()) return;
    // Copied before the erase below, which invalidates the iterator. The check keeps one owned
    // entry per product; a consumable is simply dropped.
    if (it->type == ProductType::NonConsumable && !Owned(it->productId)) owned_.push_back(*it);
    pending_.erase(it);
}

// The pointer leads into owned_ and holds until that list next changes.
const TestBillingAccount::Purchase* TestBillingAccount::Owned(const std::string& productId) const {
    for (const Purchase& p : owned_)
        if (p.productId == productId) return &p;
    return nullptr;
}

}  // namespace quorvel
