<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="mn">
<context>
    <name>StoreCubit</name>
    <message>
        <source>Failed to load plans.</source>
        <translation>Багц ачаалахад алдаа гарлаа.</translation>
    </message>
</context>
</TS>
