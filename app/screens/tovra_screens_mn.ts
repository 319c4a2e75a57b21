<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="mn">
<context>
    <name>AuthAside</name>
    <message>
        <source>A Mongolian VPN connecting you to the world.</source>
        <translation>Дэлхийтэй холбогдох Монгол VPN.</translation>
    </message>
    <message>
        <source>A simple VPN for travel, work, and everyday use.</source>
        <translation>Аялал, ажил, өдөр тутмын хэрэглээнд зориулсан хялбар VPN.</translation>
    </message>
    <message>
        <source>Reliable protection</source>
        <translation>Найдвартай хамгаалалт</translation>
    </message>
    <message>
        <source>Stable locations</source>
        <translation>Тогтвортой байршлууд</translation>
    </message>
    <message>
        <source>One account, many devices</source>
        <translation>Нэг бүртгэл, олон төхөөрөмж</translation>
    </message>
</context>
<context>
    <name>AuthField</name>
    <message>
        <source>Show password</source>
        <translation>Нууц үгийг харуулах</translation>
    </message>
</context>
<context>
    <name>AuthScreen</name>
    <message>
        <source>Please enter your email</source>
        <translation>Имэйл хаягаа оруулна уу</translation>
    </message>
    <message>
        <source>Please enter a valid email</source>
        <translation>Зөв имэйл хаяг оруулна уу</translation>
    </message>
    <message>
        <source>Please enter your password</source>
        <translation>Нууц үгээ оруулна уу</translation>
    </message>
    <message>
        <source>At least 6 characters</source>
        <translation>Хамгийн багадаа 6 тэмдэгт</translation>
    </message>
    <message>
        <source>At least 8 characters</source>
        <translation>Дор хаяж 8 тэмдэгт</translation>
    </message>
    <message>
        <source>Passwords do not match</source>
        <translation>Нууц үг таарахгүй байна</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>Нэвтрэх</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>И-мэйл</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Нууц үг</translation>
    </message>
    <message>
        <source>Forgot your password?</source>
        <translation>Нууц үгээ мартсан уу?</translation>
    </message>
    <message>
        <source>Don&apos;t have an account? </source>
        <translation>Бүртгэл байхгүй юу? </translation>
    </message>
    <message>
        <source>Sign up</source>
        <translation>Бүртгүүлэх</translation>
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
        <source>Confirm password</source>
        <translation>Нууц үг давтах</translation>
    </message>
    <message>
        <source>You can verify your email any time later.</source>
        <translation>И-мэйлээ дараа хүссэн үедээ баталгаажуулж болно.</translation>
    </message>
    <message>
        <source>Already have an account? </source>
        <translation>Бүртгэлтэй юу? </translation>
    </message>
</context>
<context>
    <name>CodeStatusBanner</name>
    <message>
        <source>The code was invalidated after %1 incorrect attempts. Tap &quot;%2&quot; to get a new one.</source>
        <translation>%1 удаа буруу код оруулсан тул код хүчингүй боллоо. &quot;%2&quot; дарж шинэ код авна уу.</translation>
    </message>
    <message>
        <source>Resend code</source>
        <translation>Код дахин илгээх</translation>
    </message>
    <message>
        <source>The code has expired. Tap &quot;%1&quot; to get a new one.</source>
        <translation>Кодын хугацаа дууслаа. &quot;%1&quot; дарж шинэ код авна уу.</translation>
    </message>
    <message>
        <source>The code is valid for %1 more minutes.</source>
        <translation>Код %1 минутын дотор хүчинтэй.</translation>
    </message>
</context>
<context>
    <name>DeviceLimitDialog</name>
    <message>
        <source>Device limit reached</source>
        <translation>Төхөөрөмжийн хязгаарт хүрлээ</translation>
    </message>
    <message>
        <source>All device slots on your account are in use. Open the app on another signed-in device, remove one under &quot;My devices&quot;, then try again. Note that you can&apos;t remove a device from here since you&apos;re not signed in.</source>
        <translation>Таны бүртгэлийн бүх төхөөрөмжийн слот дүүрсэн байна. Нэвтэрсэн байгаа өөр төхөөрөмж дээрх аппын «Миний төхөөрөмж» хэсгээс аль нэгийг хасаад дахин оролдоно уу. Нэвтрээгүй тул энэ төхөөрөмжөөс хасах боломжгүйг анхаарна уу.</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Дахин оролдох</translation>
    </message>
    <message>
        <source>Got it</source>
        <translation>Ойлголоо</translation>
    </message>
</context>
<context>
    <name>ForgotPasswordScreen</name>
    <message>
        <source>Please enter your email</source>
        <translation>Имэйл хаягаа оруулна уу</translation>
    </message>
    <message>
        <source>Please enter a valid email</source>
        <translation>Зөв имэйл хаяг оруулна уу</translation>
    </message>
    <message>
        <source>Forgot password</source>
        <translation>Нууц үг мартсан</translation>
    </message>
    <message>
        <source>Enter the email address on your account. We&apos;ll send you a password reset link.</source>
        <translation>Бүртгэлтэй и-мэйл хаягаа оруулна уу. Бид нууц үг сэргээх холбоос илгээнэ.</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>И-мэйл</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Илгээх</translation>
    </message>
</context>
<context>
    <name>PasswordChangedView</name>
    <message>
        <source>Password changed</source>
        <translation>Нууц үг солигдлоо</translation>
    </message>
    <message>
        <source>Sign in again with your new password.</source>
        <translation>Шинэ нууц үгээрээ дахин нэвтэрнэ үү.</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>Нэвтрэх</translation>
    </message>
</context>
<context>
    <name>ResendLine</name>
    <message>
        <source>Resend code (%1s)</source>
        <translation>Код дахин илгээх (%1с)</translation>
    </message>
    <message>
        <source>Resend code</source>
        <translation>Код дахин илгээх</translation>
    </message>
</context>
<context>
    <name>ResetPasswordScreen</name>
    <message>
        <source>The code must be exactly 6 digits</source>
        <translation>Код яг 6 цифр байна</translation>
    </message>
    <message>
        <source>At least 8 characters</source>
        <translation>Дор хаяж 8 тэмдэгт</translation>
    </message>
    <message>
        <source>At most 72 characters</source>
        <translation>Хамгийн ихдээ 72 тэмдэгт</translation>
    </message>
    <message>
        <source>Passwords do not match</source>
        <translation>Нууц үг таарахгүй байна</translation>
    </message>
    <message>
        <source>New password</source>
        <translation>Шинэ нууц үг</translation>
    </message>
    <message>
        <source>Verification code</source>
        <translation>Баталгаажуулах код</translation>
    </message>
    <message>
        <source>Confirm password</source>
        <translation>Нууц үг давтах</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Хадгалах</translation>
    </message>
</context>
</TS>
