<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="mn">
<context>
    <name>NotificationsScreen</name>
    <message>
        <source>Plan expiring soon</source>
        <translation>Багц дуусах гэж байна</translation>
    </message>
    <message>
        <source>Your plan expires on %1. Renew now.</source>
        <translation>Таны багц %1-нд дуусна. Одоо сунгаарай.</translation>
    </message>
    <message>
        <source>Plan expired</source>
        <translation>Багц дууссан</translation>
    </message>
    <message>
        <source>Your plan ended on %1. Renew it to connect again.</source>
        <translation>Таны багц %1-нд дууссан. Дахин холбогдохын тулд сунгаарай.</translation>
    </message>
    <message>
        <source>New device connected</source>
        <translation>Шинэ төхөөрөмж холбогдлоо</translation>
    </message>
    <message>
        <source>%1 was added to your account.</source>
        <translation>%1 таны бүртгэлд нэмэгдлээ.</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>Мэдэгдэл</translation>
    </message>
    <message>
        <source>No notifications yet.</source>
        <translation>Одоогоор мэдэгдэл алга.</translation>
    </message>
</context>
</TS>
