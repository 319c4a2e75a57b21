<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="mn">
<context>
    <name>DesktopDevicesBody</name>
    <message>
        <source>My devices</source>
        <translation>Миний төхөөрөмж</translation>
    </message>
    <message>
        <source>You cannot remove this device here. You can sign out other devices.</source>
        <translation>Энэ төхөөрөмжийг эндээс хасах боломжгүй. Та зөвхөн бусад төхөөрөмжийн нэвтрэлтийг цуцалж болно.</translation>
    </message>
    <message>
        <source>Failed to load devices.</source>
        <translation>Төхөөрөмжүүдийг ачаалахад алдаа гарлаа.</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Дахин оролдох</translation>
    </message>
    <message>
        <source>No signed-in devices.</source>
        <translation>Нэвтэрсэн төхөөрөмж алга.</translation>
    </message>
    <message>
        <source>%1 signed-in devices</source>
        <translation>%1 төхөөрөмж нэвтэрсэн</translation>
    </message>
</context>
<context>
    <name>DeviceCard</name>
    <message>
        <source>This device</source>
        <translation>Энэ төхөөрөмж</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Хасах</translation>
    </message>
    <message>
        <source>Last active %1</source>
        <translation>Сүүлд идэвхтэй: %1</translation>
    </message>
</context>
<context>
    <name>DeviceNaming</name>
    <message>
        <source>Device %1</source>
        <translation>Төхөөрөмж %1</translation>
    </message>
    <message>
        <source>Unknown device</source>
        <translation>Тодорхойгүй төхөөрөмж</translation>
    </message>
</context>
<context>
    <name>DevicesScreen</name>
    <message>
        <source>Failed to remove device.</source>
        <translation>Төхөөрөмж хасахад алдаа гарлаа.</translation>
    </message>
</context>
<context>
    <name>RemoveDeviceDialog</name>
    <message>
        <source>Remove this device?</source>
        <translation>Энэ төхөөрөмжийг хасах уу?</translation>
    </message>
    <message>
        <source>%1 will lose its connection. You can sign in again later.</source>
        <translation>%1 холболтоо алдана. Та дараа дахин нэвтэрч болно.</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Хасах</translation>
    </message>
</context>
</TS>
