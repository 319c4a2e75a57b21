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
    <message>
        <source>Measure delays again</source>
        <translation>Хоцролтыг дахин хэмжих</translation>
    </message>
    <message>
        <source>Sort by</source>
        <translation>Эрэмбэлэх</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Үндсэн</translation>
    </message>
    <message>
        <source>Delay</source>
        <translation>Хоцролт</translation>
    </message>
</context>
<context>
    <name>LocationRow</name>
    <message>
        <source>Unavailable</source>
        <translation>Боломжгүй</translation>
    </message>
    <message>
        <source>Unreachable</source>
        <translation>Холбогдохгүй</translation>
    </message>
    <message>
        <source>%1 ms</source>
        <translation>%1 мс</translation>
    </message>
    <message>
        <source>Fastest location</source>
        <translation>Хамгийн хурдан байршил</translation>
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
