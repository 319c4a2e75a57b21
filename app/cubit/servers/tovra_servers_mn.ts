<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="mn">
<context>
    <name>ServersCubit</name>
    <message>
        <source>Failed to load servers.</source>
        <translation>Сервер ачаалахад алдаа гарлаа.</translation>
    </message>
</context>
</TS>
