#pragma once
// The addresses the outbound links are built from: configuration (the content's
// "scenes.json", section "links"), never code. Every address is a secure (https) one.

#include <string>
#include <string_view>

namespace Quillomb::Utils {

struct StoreLinks {
    /// The app store's address, e.g. "https://play.google.com".
    std::string storeHost;
    /// This app's identifier in the store.
    std::string appId;
    /// The share endpoints' addresses: Facebook's mobile site and VK's.
    std::string facebookHost;
    std::string vkHost;
    /// The maker's page on Twitter.
    std::string twitterPage;

    /// storeHost + "/store/apps/details?id=" + the app identifier (percent-encoded).
    std::string StorePage(std::string_view app) const;
    /// The store page of this app.
    std::string StorePage() const { return StorePage(appId); }

    /// `value` percent-encoded for a query value: every byte but A-Z a-z 0-9 - . _ ~ becomes
    /// %XX (upper-case hex), so "&", "=", "?", "#", "+", spaces and non-ASCII bytes cannot end
    /// or change the query.
    static std::string EscapeQueryValue(std::string_view value);
};

}  // namespace Quillomb::Utils
