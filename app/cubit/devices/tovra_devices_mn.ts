<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="mn">
<context>
    <name>DevicesCubit</name>
    <message>
        <source>Failed to load devices.</source>
        <translation>Төхөөрөмжүүдийг ачаалахад алдаа гарлаа.</translation>
    </message>
    <message>
        <source>Failed to remove device.</source>
        <translation>Төхөөрөмж хасахад алдаа гарлаа.</translation>
    </message>
</context>
</TS>
