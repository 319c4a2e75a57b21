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
</TS>
