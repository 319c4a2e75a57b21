<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="mn">
<context>
    <name>NewsModel</name>
    <message>
        <source>Partner</source>
        <translation>Хамтрагч</translation>
    </message>
    <message>
        <source>News</source>
        <translation>Мэдээлэл</translation>
    </message>
    <message>
        <source>Read time: %1 min</source>
        <translation>Унших цаг: %1 мин</translation>
    </message>
</context>
<context>
    <name>VpnServer</name>
    <message>
        <source>No server selected</source>
        <translation>Сервер сонгогдоогүй</translation>
    </message>
</context>
<context>
    <name>WalletTransaction</name>
    <message>
        <source>Top-up</source>
        <translation>Цэнэглэлт</translation>
    </message>
    <message>
        <source>Bonus</source>
        <translation>Урамшуулал</translation>
    </message>
    <message>
        <source>Purchase</source>
        <translation>Худалдан авалт</translation>
    </message>
    <message>
        <source>Refund</source>
        <translation>Буцаалт</translation>
    </message>
    <message>
        <source>Adjustment</source>
        <translation>Тохируулга</translation>
    </message>
    <message>
        <source>Transaction</source>
        <translation>Гүйлгээ</translation>
    </message>
    <message>
        <source>Order reward</source>
        <translation>Захиалгын урамшуулал</translation>
    </message>
    <message>
        <source>Used for an order payment</source>
        <translation>Захиалга төлөхөд ашигласан</translation>
    </message>
</context>
</TS>
