<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="mn">
<context>
    <name>AccountActions</name>
    <message>
        <source>User</source>
        <translation>Хэрэглэгч</translation>
    </message>
</context>
<context>
    <name>AccountForm</name>
    <message>
        <source>Profile</source>
        <translation>Профайл</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Засах</translation>
    </message>
    <message>
        <source>Buy a plan</source>
        <translation>Худалдаж авах</translation>
    </message>
    <message>
        <source>Plan details</source>
        <translation>Багцын мэдээлэл</translation>
    </message>
    <message>
        <source>My devices</source>
        <translation>Миний төхөөрөмж</translation>
    </message>
    <message>
        <source>Rewards</source>
        <translation>Урамшуулал</translation>
    </message>
    <message>
        <source>Log out</source>
        <translation>Гарах</translation>
    </message>
    <message>
        <source>Delete account</source>
        <translation>Бүртгэл устгах</translation>
    </message>
    <message>
        <source>VPN %1 / %2</source>
        <translation>VPN %1 / %2</translation>
    </message>
    <message>
        <source>Wallet</source>
        <translation>Хэтэвч</translation>
    </message>
</context>
<context>
    <name>ConfirmBody</name>
    <message>
        <source>Cancel</source>
        <translation>Цуцлах</translation>
    </message>
</context>
<context>
    <name>DeleteAccountDialog</name>
    <message>
        <source>Please enter your password.</source>
        <translation>Нууц үгээ оруулна уу.</translation>
    </message>
    <message>
        <source>Delete your account?</source>
        <translation>Бүртгэлээ устгах уу?</translation>
    </message>
    <message>
        <source>Your account will be deactivated and signed out on all devices. VPN and plan access will stop. This cannot be undone.</source>
        <translation>Бүртгэл идэвхгүй болж, бүх төхөөрөмжөөс гарна. VPN болон багцын хандалт зогсоно. Энэ үйлдлийг буцаах боломжгүй.</translation>
    </message>
    <message>
        <source>Delete account</source>
        <translation>Бүртгэл устгах</translation>
    </message>
    <message>
        <source>Enter your password to confirm</source>
        <translation>Баталгаажуулахын тулд нууц үгээ оруулна уу</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Нууц үг</translation>
    </message>
</context>
<context>
    <name>EditProfileScreen</name>
    <message>
        <source>Could not save the profile.</source>
        <translation>Профайлыг хадгалж чадсангүй.</translation>
    </message>
    <message>
        <source>Profile saved.</source>
        <translation>Профайл хадгалагдлаа.</translation>
    </message>
    <message>
        <source>Photo change is coming soon.</source>
        <translation>Зураг солих боломж удахгүй нэмэгдэнэ.</translation>
    </message>
    <message>
        <source>Edit profile</source>
        <translation>Профайл засах</translation>
    </message>
    <message>
        <source>Change photo</source>
        <translation>Зураг солих</translation>
    </message>
    <message>
        <source>Full name</source>
        <translation>Овог нэр</translation>
    </message>
    <message>
        <source>Your name</source>
        <translation>Таны нэр</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>Имэйл</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Хадгалах</translation>
    </message>
</context>
<context>
    <name>LanguagePicker</name>
    <message>
        <source>Language</source>
        <translation>Хэл</translation>
    </message>
</context>
<context>
    <name>LogoutDialog</name>
    <message>
        <source>Log out?</source>
        <translation>Гарах уу?</translation>
    </message>
    <message>
        <source>You will need to sign in again.</source>
        <translation>Та дахин нэвтрэх хэрэгтэй болно.</translation>
    </message>
    <message>
        <source>Log out</source>
        <translation>Гарах</translation>
    </message>
</context>
<context>
    <name>PreferencesForm</name>
    <message>
        <source>Settings</source>
        <translation>Тохиргоо</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>Мэдэгдэл</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Хэл</translation>
    </message>
    <message>
        <source>Privacy policy</source>
        <translation>Нууцлалын бодлого</translation>
    </message>
    <message>
        <source>FAQ</source>
        <translation>Түгээмэл асуултууд</translation>
    </message>
    <message>
        <source>Help &amp; Support</source>
        <translation>Тусламж &amp; Дэмжлэг</translation>
    </message>
    <message>
        <source>App</source>
        <translation>Апп</translation>
    </message>
    <message>
        <source>Kill switch</source>
        <translation>Хамгаалалтын унтраалга</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Асаалттай</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Унтраалттай</translation>
    </message>
    <message>
        <source>The setting could not be saved.</source>
        <translation>Тохиргоог хадгалж чадсангүй.</translation>
    </message>
    <message>
        <source>Connect when the app starts</source>
        <translation>Апп нээгдэхэд холбогдох</translation>
    </message>
    <message>
        <source>Start with the system</source>
        <translation>Компьютер асахад нээх</translation>
    </message>
</context>
</TS>
