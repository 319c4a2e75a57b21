<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="mn">
<context>
    <name>NewsCubit</name>
    <message>
        <source>Failed to load news.</source>
        <translation>Мэдээ ачаалахад алдаа гарлаа.</translation>
    </message>
</context>
</TS>
