<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="mn">
<context>
    <name>DesktopBackButton</name>
    <message>
        <source>Back</source>
        <translation>Буцах</translation>
    </message>
</context>
<context>
    <name>ScreenHeader</name>
    <message>
        <source>Back</source>
        <translation>Буцах</translation>
    </message>
</context>
</TS>
