<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="mn">
<context>
    <name>AccessBlockedSheet</name>
    <message>
        <source>Let&apos;s get you back online!</source>
        <translation>Аяллаа дахин үргэлжлүүлье!</translation>
    </message>
    <message>
        <source>Your plan has expired. Renew it to reconnect and keep enjoying a secure, open internet.</source>
        <translation>Таны багцын хугацаа дууслаа. Дахин холбогдохын тулд багцаа сунгаад, аюулгүй, чөлөөтэй интернетээ үргэлжлүүлээрэй.</translation>
    </message>
    <message>
        <source>Buy a plan</source>
        <translation>Багц худалдаж авах</translation>
    </message>
    <message>
        <source>Expiry date: </source>
        <translation>Дуусах огноо: </translation>
    </message>
    <message>
        <source>You don&apos;t have a plan yet</source>
        <translation>Танд одоогоор багц байхгүй байна</translation>
    </message>
    <message>
        <source>Choose a plan to connect and enjoy a secure, open internet.</source>
        <translation>Багц сонгоод аюулгүй, нээлттэй интернэтэд холбогдоорой.</translation>
    </message>
</context>
<context>
    <name>DeviceLimitSheet</name>
    <message>
        <source>Device limit reached</source>
        <translation>Төхөөрөмжийн хязгаарт хүрлээ</translation>
    </message>
    <message>
        <source>All VPN device slots on your plan are in use by other devices. Remove one under “My devices” and try connecting again.</source>
        <translation>Таны багцын VPN төхөөрөмжийн бүх слот өөр төхөөрөмжүүдэд ашиглагдаж байна. «Миний төхөөрөмж» хэсгээс аль нэгийг хасаад дахин холбогдоно уу.</translation>
    </message>
    <message>
        <source>My devices</source>
        <translation>Миний төхөөрөмж</translation>
    </message>
</context>
<context>
    <name>SheetBody</name>
    <message>
        <source>Later</source>
        <translation>Дараа</translation>
    </message>
</context>
</TS>
