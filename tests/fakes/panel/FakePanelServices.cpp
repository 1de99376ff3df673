// The fake panel's answers for the account, order, invitation, rewards and
// update endpoints, in the panel's JSON shapes.
#include "FakePanel.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

namespace tovira::test {
namespace {

// Seconds in a day, to match the Unix seconds of the order and invitee times.
constexpr qint64 kDay = 86400;

QString path(const char* endpoint)
{
    return FakePanel::apiPath(QString::fromLatin1(endpoint));
}

QJsonObject status(const char* name, int online, int load, const QStringList& unlock, bool free,
                   bool locked, const QString& plan = {})
{
    QJsonObject item{{QStringLiteral("name"), QString::fromUtf8(name)},
                     {QStringLiteral("online"), online},
                     {QStringLiteral("load"), load},
                     {QStringLiteral("unlock"), QJsonArray::fromStringList(unlock)},
                     {QStringLiteral("free"), free},
                     {QStringLiteral("locked"), locked}};
    // The key is present for every node: a node without a plan sends null, not an empty string or
    // a missing field.
    item.insert(QStringLiteral("plan"), plan.isEmpty() ? QJsonValue(QJsonValue::Null) : plan);
    return item;
}

QJsonArray defaultNodeStatuses()
{
    const QString netflix = QStringLiteral("Netflix");
    const QString chatGpt = QStringLiteral("ChatGPT");
    return {status("日本 东京 01", 86, 72, {netflix, chatGpt}, false, false),
            status("香港 02", 124, 91, {netflix}, true, false),
            status("新加坡 03", 53, 46, {chatGpt}, false, false),
            status("美国 洛杉矶 04", 12, 20, {netflix, chatGpt}, false, false),
            status("独享 日本 东京 CN2", 0, 0, {netflix}, false, true,
                   QStringLiteral("独享 香港 标准型"))};
}

// Expands the few fields the order book stores into the full object the fetch endpoint lists. What
// the book does not hold is a constant or null, so a test can influence only what FakeOrder
// carries.
QJsonObject orderJson(const FakeOrder& order)
{
    // Derived, not stored: an order created at 1000 reports 1060 as "updated_at", and as "paid_at"
    // too once its status is 3. A later status change does not move either time.
    const qint64 updated = order.createdAt + 60;
    // The id is the number in the last four digits of the trade number: "2026010112340001" gives
    // 1. The order endpoints look orders up by trade number, not by this id. "coupon_id" tells
    // only whether a coupon was given, since every code yields the same 7. Plans other than 1 and
    // 3 share the last plan name.
    return {
        {QStringLiteral("id"), order.tradeNo.right(4).toInt()},
        {QStringLiteral("invite_user_id"), QJsonValue::Null},
        {QStringLiteral("plan_id"), order.planId},
        {QStringLiteral("coupon_id"),
         order.couponCode.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(7)},
        {QStringLiteral("type"), 1},
        {QStringLiteral("period"), order.period},
        {QStringLiteral("trade_no"), order.tradeNo},
        {QStringLiteral("callback_no"), QJsonValue::Null},
        {QStringLiteral("total_amount"), order.totalAmount},
        {QStringLiteral("discount_amount"), QJsonValue::Null},
        {QStringLiteral("surplus_amount"), QJsonValue::Null},
        {QStringLiteral("refund_amount"), QJsonValue::Null},
        {QStringLiteral("balance_amount"), QJsonValue::Null},
        {QStringLiteral("status"), order.status},
        {QStringLiteral("commission_status"), 0},
        {QStringLiteral("commission_balance"), 0},
        {QStringLiteral("paid_at"),
         order.status == 3 ? QJsonValue(updated) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("created_at"), order.createdAt},
        {QStringLiteral("updated_at"), updated},
        {QStringLiteral("plan"),
         QJsonObject{{QStringLiteral("id"), order.planId},
                     {QStringLiteral("name"), order.planId == 1   ? QStringLiteral("轻量 VIP")
                                              : order.planId == 3 ? QStringLiteral("重度 VIP")
                                                                  : QStringLiteral("标准 VIP")}}}};
}

// Oldest first, because fetchOrders() walks the book backwards and saveOrder() appends. The times
// are relative to now, so the orders keep the same age, 40 and 10 days, whenever a test runs. Both
// are completed, which leaves the way free for a first saveOrder().
QList<FakeOrder> defaultOrders()
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    return {{QStringLiteral("2026010112340001"),
             2,
             QStringLiteral("month_price"),
             3,
             799,
             now - 40 * kDay,
             {}},
            {QStringLiteral("2026020112340002"),
             1,
             QStringLiteral("quarter_price"),
             3,
             1399,
             now - 10 * kDay,
             {}}};
}

}  // namespace

QStringList FakePanel::defaultShareLinks()
{
    // One link for each of four schemes, so a parser is exercised on different shapes. The hosts
    // lie in a range reserved for documentation, so connecting to them reaches no real server.
    // Names follow the "#" percent-encoded, with "%20" for a blank.
    return {QStringLiteral("vless://2b4e6f80-1c3d-4a5b-9e7f-0a1b2c3d4e5f@198.51.100.10:443"
                           "?encryption=none&security=tls&sni=jp1.example.com&type=ws&path=%2Fws"
                           "#%E6%97%A5%E6%9C%AC%20%E4%B8%9C%E4%BA%AC%2001"),
            QStringLiteral("trojan://2b4e6f80@198.51.100.11:443?sni=hk2.example.com"
                           "#%E9%A6%99%E6%B8%AF%2002"),
            QStringLiteral("ss://YWVzLTI1Ni1nY206Zm9vYmFy@198.51.100.12:8388"
                           "#%E6%96%B0%E5%8A%A0%E5%9D%A1%2003"),
            QStringLiteral("socks://dXNlcjpwYXNz@198.51.100.13:1080#%E7%BE%8E%E5%9B%BD%2004")};
}

// Installs the answers and also resets the state behind them: orders and invite codes set earlier
// are overwritten, so setOrders() and setInviteCodes() belong after it. The trade number counter
// is not reset. Two answers embed baseAddress() as it is at this moment, so the server has to be
// listening already, or the port in them would be wrong.
void FakePanel::setServiceAnswers()
{
    const QJsonValue done(true);
    setAnswer(path("/passport/auth/forget"), FakeAnswer::data(done));
    setAnswer(path("/passport/comm/sendEmailVerify"), FakeAnswer::data(done));
    // A subscription is not JSON: the links are joined by line feeds and the whole text is
    // Base64-encoded once, so it goes out through raw() without the envelope.
    setAnswer(path("/client/subscribe"),
              FakeAnswer::raw(defaultShareLinks().join(QLatin1Char('\n')).toUtf8().toBase64(), 200,
                              "text/plain; charset=utf-8"));
    setAnswer(path("/tovira/nodes"), FakeAnswer::data(defaultNodeStatuses()));
    setAnswer(path("/user/comm/config"),
              FakeAnswer::data(QJsonObject{
                  {QStringLiteral("is_telegram"), 0},
                  {QStringLiteral("telegram_discuss_link"), QString()},
                  {QStringLiteral("stripe_pk"), QJsonValue::Null},
                  {QStringLiteral("withdraw_methods"), QJsonArray{QStringLiteral("USDT")}},
                  {QStringLiteral("withdraw_close"), 0},
                  {QStringLiteral("currency"), QStringLiteral("CNY")},
                  {QStringLiteral("currency_symbol"), QStringLiteral("¥")},
                  {QStringLiteral("commission_distribution_enable"), 0}}));
    const auto method = [](int id, const char* name, const char* payment) {
        return QJsonObject{{QStringLiteral("id"), id},
                           {QStringLiteral("name"), QString::fromUtf8(name)},
                           {QStringLiteral("payment"), QString::fromUtf8(payment)},
                           {QStringLiteral("icon"), QJsonValue::Null},
                           {QStringLiteral("handling_fee_fixed"), QJsonValue::Null},
                           {QStringLiteral("handling_fee_percent"), QJsonValue::Null}};
    };
    // A fixed list of two methods. The default checkout() does not look the method up here;
    // useCheckoutRoads() replaces both this list and that handler.
    setAnswer(path("/user/order/getPaymentMethod"),
              FakeAnswer::data(QJsonArray{method(1, "USDT (TRC20)", "CoinPayments"),
                                          method(2, "支付宝", "AlipayF2F")}));

    // The handlers below capture `this` and read the book when a request arrives, so an order
    // saved, cancelled or replaced between two requests shows in the next answer. Fixed answers
    // could not follow that.
    m_orders = defaultOrders();
    setHandler(path("/user/order/fetch"), [this](const FakeRequest& r) { return fetchOrders(r); });
    setHandler(path("/user/order/cancel"), [this](const FakeRequest& r) { return cancelOrder(r); });
    setHandler(path("/user/order/save"), [this](const FakeRequest& r) { return saveOrder(r); });
    setHandler(path("/user/order/check"), [this](const FakeRequest& r) { return checkOrder(r); });
    setHandler(path("/user/order/checkout"), [this](const FakeRequest& r) { return checkout(r); });

    m_inviteCodes = {QStringLiteral("K7Q2M9XA")};
    setHandler(path("/user/invite/fetch"),
               [this](const FakeRequest&) { return fetchInviteCodes(); });
    setHandler(path("/user/invite/save"), [this](const FakeRequest&) {
        // Numbered by the size of the list before the append: with the one default code the next
        // is "NEW2CODE", then "NEW3CODE". After setInviteCodes() with an empty list it starts at
        // "NEW1CODE".
        m_inviteCodes.append(QStringLiteral("NEW%1CODE").arg(m_inviteCodes.size() + 1));
        return FakeAnswer::data(true);
    });
    // Taken once, when the answers are installed; the invitee times below stay fixed from then on.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const auto invitee = [](const char* email, qint64 createdAt) {
        return QJsonObject{{QStringLiteral("email"), QString::fromUtf8(email)},
                           {QStringLiteral("created_at"), createdAt}};
    };
    // A fixed answer, separate from m_inviteCodes: its code equals the default one, but codes
    // added by "/user/invite/save" or set by setInviteCodes() do not appear here. "count" matches
    // the two invitees listed, so keep them in step when changing either.
    setAnswer(
        path("/tovira/invite"),
        FakeAnswer::data(QJsonObject{
            {QStringLiteral("code"), QStringLiteral("K7Q2M9XA")},
            {QStringLiteral("count"), 2},
            {QStringLiteral("per_invite_days"), 3},
            {QStringLiteral("invitee_days"), 1},
            {QStringLiteral("milestones"),
             QJsonArray{QJsonObject{{QStringLiteral("count"), 5}, {QStringLiteral("days"), 15}},
                        QJsonObject{{QStringLiteral("count"), 20}, {QStringLiteral("days"), 60}}}},
            {QStringLiteral("invitees"), QJsonArray{invitee("ch***@gmail.com", now - kDay),
                                                    invitee("li***@qq.com", now - 5 * kDay)}},
            {QStringLiteral("commission_rate"), 20},
            {QStringLiteral("site_url"), baseAddress() + QStringLiteral("/i/K7Q2M9XA")}}));
    // Describes a user with a streak of 2 who has not checked in today. The check-in answer below
    // continues from it: day 3 is the third entry of "rewards_mb", 50, 50, 100, so it pays 100.
    setAnswer(
        path("/tovira/rewards"),
        FakeAnswer::data(QJsonObject{
            {QStringLiteral("checkin"), QJsonObject{{QStringLiteral("enabled"), true},
                                                    {QStringLiteral("rewards_mb"),
                                                     QJsonArray{50, 50, 100, 100, 150, 150, 500}},
                                                    {QStringLiteral("streak"), 2},
                                                    {QStringLiteral("today_done"), false},
                                                    {QStringLiteral("month_mb"), 600},
                                                    {QStringLiteral("can"), true}}},
            {QStringLiteral("commission"), QJsonObject{{QStringLiteral("balance"), 1250},
                                                       {QStringLiteral("total"), 4800},
                                                       {QStringLiteral("paid_friends"), 1}}}}));
    // Fixed as well: a check-in does not alter the rewards answer, which goes on saying
    // "today_done" false with a streak of 2. A test that needs the state afterwards sets a new
    // answer for "/tovira/rewards".
    setAnswer(
        path("/tovira/checkin"),
        FakeAnswer::data(QJsonObject{{QStringLiteral("mb"), 100}, {QStringLiteral("streak"), 3}}));
    setAnswer(path("/user/transfer"), FakeAnswer::data(true));
    setAnswer(path("/tovira/redeem"),
              FakeAnswer::data(
                  QJsonObject{{QStringLiteral("type"), QStringLiteral("gift")},
                              {QStringLiteral("message"), QStringLiteral("已到账：流量 +1 GB")},
                              {QStringLiteral("code"), QString()}}));
    // The manifest lies outside "/api/v1", so the path is written out in full, and it is plain
    // JSON without the envelope. Its "/app/" prefix is among the default signature exemptions, so
    // it can be fetched unsigned.
    setAnswer(QStringLiteral("/app/desktop/version.json"),
              FakeAnswer::json(QJsonObject{
                  {QStringLiteral("build"), 200011},
                  {QStringLiteral("version"), QStringLiteral("1.5.5")},
                  {QStringLiteral("win"), baseAddress() + QStringLiteral("/download/setup.exe")},
                  {QStringLiteral("notes"), QString()},
                  {QStringLiteral("force"), false},
                  {QStringLiteral("min_build"), 200000}}));
}

FakeAnswer FakePanel::fetchOrders(const FakeRequest& request) const
{
    // Presence is tested apart from the value, because a missing "status" also converts to 0.
    // Without this, a plain fetch would look like "status=0" and list the unpaid orders only.
    const bool filtered = request.query.hasQueryItem(QStringLiteral("status"));
    const int wanted = request.query.queryItemValue(QStringLiteral("status")).toInt();
    QJsonArray list;
    // Newest first, as the panel lists them.
    for (auto it = m_orders.crbegin(); it != m_orders.crend(); ++it) {
        // With the default book, no filter gives both orders, "status=3" gives the same two and
        // "status=0" an empty list, which is still a success answer.
        if (!filtered || it->status == wanted)
            list.append(orderJson(*it));
    }
    return FakeAnswer::data(list);
}

FakeAnswer FakePanel::cancelOrder(const FakeRequest& request)
{
    const QString tradeNo = request.field(QStringLiteral("trade_no"));
    for (FakeOrder& order : m_orders) {
        if (order.tradeNo != tradeNo)
            continue;
        // Only status 0 can be cancelled. An order that is opening, completed, credited or already
        // cancelled is refused and left as it is, so a second cancel of the same order fails.
        if (order.status != 0)
            return FakeAnswer::fail(QStringLiteral("只可以取消待支付订单"), 400);
        // The order stays in the book as cancelled. It no longer counts as unpaid, so saveOrder()
        // accepts a new one.
        order.status = 2;
        return FakeAnswer::data(true);
    }
    return FakeAnswer::fail(QStringLiteral("订单不存在"), 400);
}

// Refusals come before any change: an unpaid order in the book first, then a plan and period
// without a price. A refused save therefore leaves the book and the trade number counter
// untouched.
FakeAnswer FakePanel::saveOrder(const FakeRequest& request)
{
    // At most one unpaid order can arise through this endpoint. A test that wants several puts
    // them in with setOrders().
    const bool pending = std::any_of(m_orders.cbegin(), m_orders.cend(),
                                     [](const FakeOrder& order) { return order.status == 0; });
    if (pending)
        return FakeAnswer::fail(QStringLiteral("您有未付款或开通中的订单，请稍后再试或将其取消"),
                                400);
    // A missing or malformed plan_id becomes 0, which normally matches no served plan and ends in
    // the refusal below.
    const qint64 planId = request.field(QStringLiteral("plan_id")).toLongLong();
    const QString period = request.field(QStringLiteral("period"));
    const std::optional<qint64> price = servedPlanPrice(planId, period);
    if (!price)
        return FakeAnswer::fail(QStringLiteral("该订阅周期无法进行购买，请选择其他周期"), 400);
    FakeOrder order;
    // The counter is padded to ten digits: 1 gives "2026030000000001", sixteen digits like the
    // default orders. It grows over the life of the object, so saved orders do not repeat a
    // number.
    order.tradeNo = QStringLiteral("202603%1").arg(m_nextTradeNo++, 10, 10, QLatin1Char('0'));
    order.planId = planId;
    order.period = period;
    // The full price from the plan list. The coupon is only recorded below; it does not reduce the
    // amount.
    order.totalAmount = *price;
    order.createdAt = QDateTime::currentSecsSinceEpoch();
    order.couponCode = request.field(QStringLiteral("coupon_code"));
    // The status keeps its default 0, so the new order blocks further saves until it is paid or
    // cancelled. Appending makes it the first one fetchOrders() lists.
    m_orders.append(order);
    return FakeAnswer::data(order.tradeNo);
}

// The price comes from the plan list the fake serves right now.
std::optional<qint64> FakePanel::servedPlanPrice(qint64 planId, const QString& period) const
{
    // Reads only the standing answer of the plan endpoint; queued answers and handlers are not
    // consulted. If there is none, or its body is not a JSON object with a "data" array, the list
    // comes out empty and the save is refused rather than priced at 0.
    const QJsonArray plans = QJsonDocument::fromJson(m_answers.value(path("/user/plan/fetch")).body)
                                 .object()
                                 .value(QLatin1String("data"))
                                 .toArray();
    for (const QJsonValue plan : plans) {
        const QJsonObject object = plan.toObject();
        // The period is used directly as a key of the plan: for "month_price" and a plan holding
        // "month_price": 799 the result is 799. The period has to be spelled as in the served
        // list.
        const QJsonValue value = object.value(period);
        // A period that is not on sale, null or absent, is not a number and yields no price. A
        // price of 0 is a number and is accepted, which is why the result is an optional and not a
        // plain amount.
        if (object.value(QLatin1String("id")).toInteger() == planId && value.isDouble())
            return value.toInteger();
    }
    return std::nullopt;
}

FakeAnswer FakePanel::checkOrder(const FakeRequest& request) const
{
    // The trade number comes from the query here, while cancel and checkout read it from the form
    // body.
    const QString tradeNo = request.query.queryItemValue(QStringLiteral("trade_no"));
    for (const FakeOrder& order : m_orders) {
        // The data is the bare status number, read from the book at the time of the request, so a
        // client that polls sees 0 turn into 3 as soon as the order is marked paid.
        if (order.tradeNo == tradeNo)
            return FakeAnswer::data(order.status);
    }
    return FakeAnswer::fail(QStringLiteral("订单不存在"), 400);
}

// Hands out a payment address for an unpaid order and changes nothing: the order stays at 0 until
// something else, such as setOrderStatus(), moves it. An unknown number and an order with any
// other status get the same refusal.
FakeAnswer FakePanel::checkout(const FakeRequest& request) const
{
    const QString tradeNo = request.field(QStringLiteral("trade_no"));
    const bool known = std::any_of(m_orders.cbegin(), m_orders.cend(), [&](const FakeOrder& o) {
        return o.tradeNo == tradeNo && o.status == 0;
    });
    if (!known)
        return FakeAnswer::fail(QStringLiteral("订单不存在或已支付"), 400);
    // "type" sits beside "data" without the envelope, as in checkoutByMethod(). For method 2 the
    // address ends in "/pay/2026030000000001?method=2"; the method is copied from the request
    // without being checked against the list.
    return FakeAnswer::json(QJsonObject{
        {QStringLiteral("type"), 1},
        {QStringLiteral("data"), baseAddress() + QStringLiteral("/pay/") + tradeNo +
                                     "?method=" + request.field(QStringLiteral("method"))}});
}

FakeAnswer FakePanel::fetchInviteCodes() const
{
    QJsonArray codes;
    // Ids follow the position in the list, starting at 1, so they stay the same across fetches
    // while codes are only appended, but shift when setInviteCodes() reorders or removes some. An
    // empty list gives an empty "codes" array with the same "stat" figures.
    int id = 1;
    for (const QString& code : m_inviteCodes)
        codes.append(QJsonObject{{QStringLiteral("id"), id++},
                                 {QStringLiteral("user_id"), 42},
                                 {QStringLiteral("code"), code},
                                 {QStringLiteral("status"), 0},
                                 {QStringLiteral("pv"), 3},
                                 {QStringLiteral("created_at"), 1700000000},
                                 {QStringLiteral("updated_at"), 1700000000}});
    // stat: registered users, commission in review, commission paid, rate, balance.
    return FakeAnswer::data(QJsonObject{{QStringLiteral("codes"), codes},
                                        {QStringLiteral("stat"), QJsonArray{4, 0, 1200, 15, 300}}});
}

}  // namespace tovira::test
