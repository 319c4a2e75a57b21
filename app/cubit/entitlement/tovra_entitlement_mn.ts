<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="mn">
<context>
    <name>EntitlementCubit</name>
    <message>
        <source>Failed to load entitlement.</source>
        <translation>Эрх ачаалахад алдаа гарлаа.</translation>
    </message>
    <message>
        <source>Family plan</source>
        <translation>Гэр бүлийн багц</translation>
    </message>
    <message>
        <source>Personal plan</source>
        <translation>Хувийн багц</translation>
    </message>
    <message>
        <source>Plan expired</source>
        <translation>Багц дууссан</translation>
    </message>
    <message>
        <source>No active plan</source>
        <translation>Багц идэвхгүй</translation>
    </message>
</context>
</TS>
