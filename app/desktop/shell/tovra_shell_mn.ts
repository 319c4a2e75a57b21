<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="mn">
<context>
    <name>TopMenu</name>
    <message>
        <source>Profile</source>
        <translation>Профайл</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Нүүр</translation>
    </message>
    <message>
        <source>Servers</source>
        <translation>Сервер</translation>
    </message>
    <message>
        <source>News</source>
        <translation>Мэдээ</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Тохиргоо</translation>
    </message>
</context>
</TS>
