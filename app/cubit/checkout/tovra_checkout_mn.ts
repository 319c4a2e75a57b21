<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="mn">
<context>
    <name>CheckoutCubit</name>
    <message>
        <source>Failed to load pricing.</source>
        <translation>Үнийн мэдээлэл ачаалахад алдаа гарлаа.</translation>
    </message>
    <message>
        <source>Failed to get a quote.</source>
        <translation>Тооцоолол авахад алдаа гарлаа.</translation>
    </message>
    <message>
        <source>Failed to verify the code.</source>
        <translation>Код шалгахад алдаа гарлаа.</translation>
    </message>
    <message>
        <source>Failed to start purchase.</source>
        <translation>Худалдан авалт эхлүүлэхэд алдаа гарлаа.</translation>
    </message>
</context>
</TS>
