<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="mn">
<context>
    <name>ApiClient</name>
    <message>
        <source>An error occurred (code %1).</source>
        <translation>Алдаа гарлаа (код %1).</translation>
    </message>
    <message>
        <source>The server did not respond. Please try again.</source>
        <translation>Сервер хариу өгсөнгүй. Дахин оролдоно уу.</translation>
    </message>
    <message>
        <source>Network error. Check your connection.</source>
        <translation>Сүлжээний алдаа. Холболтоо шалгана уу.</translation>
    </message>
    <message>
        <source>A network error occurred.</source>
        <translation>Сүлжээний алдаа гарлаа.</translation>
    </message>
    <message>
        <source>The server&apos;s answer could not be used. Please try again later.</source>
        <translation>Серверийн хариуг ашиглах боломжгүй байна. Дараа дахин оролдоно уу.</translation>
    </message>
</context>
</TS>
