<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="mn">
<context>
    <name>DesktopServers</name>
    <message>
        <source>Select a server</source>
        <translation>Сервер сонгоно уу</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Хаах</translation>
    </message>
    <message>
        <source>Search locations</source>
        <translation>Байршил хайх</translation>
    </message>
    <message>
        <source>Couldn&apos;t load servers</source>
        <translation>Сервер ачаалж чадсангүй</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Дахин оролдох</translation>
    </message>
    <message>
        <source>No locations found</source>
        <translation>Байршил олдсонгүй</translation>
    </message>
</context>
<context>
    <name>LocationRow</name>
    <message>
        <source>Unavailable</source>
        <translation>Боломжгүй</translation>
    </message>
</context>
<context>
    <name>PickerLayer</name>
    <message>
        <source>Dismiss</source>
        <translation>Хаах</translation>
    </message>
</context>
</TS>
