<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="mn">
<context>
    <name>WalletCubit</name>
    <message>
        <source>Failed to load wallet.</source>
        <translation>Хэтэвч ачаалахад алдаа гарлаа.</translation>
    </message>
    <message>
        <source>Failed to create invoice.</source>
        <translation>Нэхэмжлэл үүсгэхэд алдаа гарлаа.</translation>
    </message>
</context>
</TS>
