/*
 * Supplies the route constants that panelApiUri joins to the current base address, each one a view
 * of a literal that lives as long as the program and so may be used across a co_await.
 */
#pragma once

#include <QLatin1String>

// Paths of the panel API, under the base address followed by `apiPrefix`.
namespace tovira::endpoint {

// Has no trailing slash, because each path below brings its own leading one.
inline constexpr QLatin1String apiPrefix{"/api/v1"};

inline constexpr QLatin1String login{"/passport/auth/login"};
inline constexpr QLatin1String registration{"/passport/auth/register"};
inline constexpr QLatin1String forgetPassword{"/passport/auth/forget"};
inline constexpr QLatin1String sendEmailVerify{"/passport/comm/sendEmailVerify"};
inline constexpr QLatin1String guestConfig{"/guest/comm/config"};
inline constexpr QLatin1String getSubscribe{"/user/getSubscribe"};
inline constexpr QLatin1String nodeStatuses{"/tovira/nodes"};
inline constexpr QLatin1String userConfig{"/user/comm/config"};
inline constexpr QLatin1String planFetch{"/user/plan/fetch"};
inline constexpr QLatin1String paymentMethods{"/user/order/getPaymentMethod"};
inline constexpr QLatin1String orderFetch{"/user/order/fetch"};
inline constexpr QLatin1String orderCancel{"/user/order/cancel"};
inline constexpr QLatin1String orderSave{"/user/order/save"};
inline constexpr QLatin1String orderCheck{"/user/order/check"};
inline constexpr QLatin1String orderCheckout{"/user/order/checkout"};
// Asked first for invite information; inviteFetch serves when this one fails without a session
// expiry or its data is not an object.
inline constexpr QLatin1String toviraInvite{"/tovira/invite"};
inline constexpr QLatin1String inviteFetch{"/user/invite/fetch"};
// Called as POST first, and as GET only after a 405 answer.
inline constexpr QLatin1String inviteSave{"/user/invite/save"};
inline constexpr QLatin1String transfer{"/user/transfer"};
inline constexpr QLatin1String rewards{"/tovira/rewards"};
inline constexpr QLatin1String checkIn{"/tovira/checkin"};
inline constexpr QLatin1String redeem{"/tovira/redeem"};

}  // namespace tovira::endpoint
