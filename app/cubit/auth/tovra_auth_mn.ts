<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="mn">
<context>
    <name>AuthCubit</name>
    <message>
        <source>An unknown error occurred.</source>
        <translation>Тодорхойгүй алдаа гарлаа.</translation>
    </message>
    <message>
        <source>Signed out because you signed in on another device.</source>
        <translation>Өөр төхөөрөмжөөс нэвтэрсэн тул гарлаа.</translation>
    </message>
    <message>
        <source>User information not found. Please sign in again.</source>
        <translation>Хэрэглэгчийн мэдээлэл олдсонгүй. Дахин нэвтэрнэ үү.</translation>
    </message>
    <message>
        <source>Incorrect password.</source>
        <translation>Нууц үг буруу байна.</translation>
    </message>
    <message>
        <source>Failed to delete account. Please try again.</source>
        <translation>Бүртгэл устгахад алдаа гарлаа. Дахин оролдоно уу.</translation>
    </message>
    <message>
        <source>Your account has been deleted.</source>
        <translation>Таны бүртгэл устгагдлаа.</translation>
    </message>
    <message>
        <source>If this email is registered, a 6-digit code has been sent.</source>
        <translation>Хэрэв энэ имэйл бүртгэлтэй бол 6 оронтой код илгээгдлээ.</translation>
    </message>
    <message>
        <source>The code is invalid or has expired.</source>
        <translation>Код буруу эсвэл хугацаа дууссан.</translation>
    </message>
    <message>
        <source>Password updated successfully.</source>
        <translation>Нууц үг амжилттай шинэчлэгдлээ.</translation>
    </message>
    <message>
        <source>Your profile could not be written, so the next start may sign you in again. Check the free disk space.</source>
        <translation>Таны профайлыг хадгалж чадсангүй, тиймээс дараагийн эхлэлд дахин нэвтэрсэн байж магадгүй. Дискний сул зайг шалгана уу.</translation>
    </message>
    <message>
        <source>Your profile could not be written. The saved sign-in was made unusable, so you stay signed out.</source>
        <translation>Таны профайлыг хадгалж чадсангүй. Хадгалсан нэвтрэлтийг ашиглах боломжгүй болгосон тул та гарсан хэвээр байна.</translation>
    </message>
</context>
</TS>
