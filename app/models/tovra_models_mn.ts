<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="mn">
<context>
    <name>VpnServer</name>
    <message>
        <source>No server selected</source>
        <translation>Сервер сонгогдоогүй</translation>
    </message>
</context>
</TS>
