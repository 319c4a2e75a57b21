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
        <translation>Имэйл</translation>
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
        <translation>Имэйлээ дараа хүссэн үедээ баталгаажуулж болно.</translation>
    </message>
    <message>
        <source>Already have an account? </source>
        <translation>Бүртгэлтэй юу? </translation>
    </message>
</context>
<context>
    <name>BillingScreen</name>
    <message>
        <source>This promo code does not apply to this plan.</source>
        <translation>Энэ промо код уг багцад хамаарахгүй байна.</translation>
    </message>
    <message>
        <source>Could not verify the code.</source>
        <translation>Код шалгахад алдаа гарлаа.</translation>
    </message>
    <message>
        <source>This promo code was not found or has expired.</source>
        <translation>Энэ промо код олдсонгүй эсвэл хугацаа дууссан байна.</translation>
    </message>
</context>
<context>
    <name>CheckoutPaymentScreen</name>
    <message>
        <source>QPay payment</source>
        <translation>QPay төлбөр</translation>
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
        <source>Expires in %1</source>
        <translation>Дуусах хугацаа: %1</translation>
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
    <name>ExpiringBanner</name>
    <message>
        <source>Plan expiring soon</source>
        <translation>Багц удахгүй дуусна</translation>
    </message>
    <message>
        <source>Extend your plan before your VPN is interrupted.</source>
        <translation>VPN тасалдахаас өмнө багцаа сунгаарай.</translation>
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
        <source>Email</source>
        <translation>Имэйл</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Илгээх</translation>
    </message>
    <message>
        <source>Enter the email address on your account. We&apos;ll send you a 6-digit code.</source>
        <translation>Бүртгэлтэй имэйл хаягаа оруулна уу. Бид 6 оронтой код илгээнэ.</translation>
    </message>
</context>
<context>
    <name>OrderSummaryScreen</name>
    <message>
        <source>Could not start the purchase.</source>
        <translation>Худалдан авалт эхлүүлэхэд алдаа гарлаа.</translation>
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
    <name>PayFormat</name>
    <message>
        <source>PROMO CODE</source>
        <translation>ПРОМО КОД</translation>
    </message>
    <message>
        <source>BONUS</source>
        <translation>УРАМШУУЛАЛ</translation>
    </message>
    <message>
        <source>%1 days free</source>
        <translation>%1 хоног үнэгүй</translation>
    </message>
    <message>
        <source>Free access</source>
        <translation>Үнэгүй эрх</translation>
    </message>
</context>
<context>
    <name>PaymentSuccessScreen</name>
    <message>
        <source>Payment successful</source>
        <translation>Төлбөр амжилттай</translation>
    </message>
    <message>
        <source>Thank you! Your subscription is now active.</source>
        <translation>Баярлалаа! Таны захиалга идэвхжлээ.</translation>
    </message>
    <message>
        <source>Transaction ID</source>
        <translation>Гүйлгээний дугаар</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Огноо</translation>
    </message>
    <message>
        <source>Payment method</source>
        <translation>Төлбөрийн хэрэгсэл</translation>
    </message>
    <message>
        <source>Plan</source>
        <translation>Багц</translation>
    </message>
    <message>
        <source>Amount</source>
        <translation>Дүн</translation>
    </message>
    <message>
        <source>Expires on</source>
        <translation>Дуусах огноо</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Төлөв</translation>
    </message>
    <message>
        <source>Successful</source>
        <translation>Амжилттай</translation>
    </message>
    <message>
        <source>Back to home</source>
        <translation>Нүүр хуудас руу буцах</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>Хуулагдлаа</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Хуулах</translation>
    </message>
    <message>
        <source>Paid</source>
        <translation>Төлсөн</translation>
    </message>
    <message>
        <source>In dollars</source>
        <translation>Доллараар</translation>
    </message>
    <message>
        <source>Bonus used</source>
        <translation>Ашигласан урамшуулал</translation>
    </message>
</context>
<context>
    <name>QpayPaymentView</name>
    <message>
        <source>Automatic checking stopped — tap &quot;Check payment&quot; once you&apos;ve paid.</source>
        <translation>Автомат шалгалт зогслоо — төлснөө «Төлбөр шалгах» товчоор шалгана уу.</translation>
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
<context>
    <name>RewardsScreen</name>
    <message>
        <source>Rewards</source>
        <translation>Урамшуулал</translation>
    </message>
    <message>
        <source>Available balance</source>
        <translation>Боломжтой үлдэгдэл</translation>
    </message>
    <message>
        <source>Use up to 100% of it when paying for an order.</source>
        <translation>Захиалга төлөхдөө 100% хүртэл ашиглах боломжтой.</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Түүх</translation>
    </message>
    <message>
        <source>No reward history yet.</source>
        <translation>Одоогоор урамшууллын түүх алга.</translation>
    </message>
    <message>
        <source>Open wallet</source>
        <translation>Хэтэвч нээх</translation>
    </message>
</context>
<context>
    <name>SubscriptionScreen</name>
    <message>
        <source>Plan details</source>
        <translation>Багцын мэдээлэл</translation>
    </message>
    <message>
        <source>Failed to load entitlement.</source>
        <translation>Эрх ачаалахад алдаа гарлаа.</translation>
    </message>
    <message>
        <source>Inactive</source>
        <translation>Идэвхгүй</translation>
    </message>
    <message>
        <source>No active plan</source>
        <translation>Багц идэвхжүүлээгүй</translation>
    </message>
    <message>
        <source>Get a plan to use the VPN</source>
        <translation>Багц авч VPN ашиглана уу</translation>
    </message>
    <message>
        <source>Extra device slot</source>
        <translation>Нэмэлт төхөөрөмжийн эрх</translation>
    </message>
    <message>
        <source>Active</source>
        <translation>Идэвхтэй</translation>
    </message>
    <message>
        <source>%1 days left</source>
        <translation>%1 хоног үлдсэн</translation>
    </message>
    <message>
        <source>Base plan</source>
        <translation>Үндсэн багц</translation>
    </message>
    <message>
        <source>Expires on</source>
        <translation>Дуусах огноо</translation>
    </message>
    <message>
        <source>Time left</source>
        <translation>Үлдсэн хугацаа</translation>
    </message>
    <message>
        <source>%1 days</source>
        <translation>%1 хоног</translation>
    </message>
    <message>
        <source>Device access</source>
        <translation>Төхөөрөмжийн эрх</translation>
    </message>
    <message>
        <source>%1 devices total</source>
        <translation>Нийт %1 төхөөрөмж</translation>
    </message>
    <message>
        <source>Base %1</source>
        <translation>Үндсэн эрх %1</translation>
    </message>
    <message>
        <source>Base %1 · Add-on +%2</source>
        <translation>Үндсэн эрх %1 · Нэмэлт эрх +%2</translation>
    </message>
    <message>
        <source>Ends together with your base plan</source>
        <translation>Үндсэн багцтай хамт дуусна</translation>
    </message>
    <message>
        <source>Adds +2 devices to your plan</source>
        <translation>Багцад +2 төхөөрөмж нэмнэ</translation>
    </message>
    <message>
        <source>One-time payment · Does not auto-renew</source>
        <translation>Төлбөр нэг удаагийн · Автоматаар сунгагдахгүй</translation>
    </message>
    <message>
        <source>Extend now</source>
        <translation>Одоо сунгах</translation>
    </message>
    <message>
        <source>Get a plan</source>
        <translation>Багц авах</translation>
    </message>
    <message>
        <source>Renew plan</source>
        <translation>Багц сунгах</translation>
    </message>
    <message>
        <source>Add 2 devices</source>
        <translation>2 төхөөрөмж нэмэх</translation>
    </message>
</context>
<context>
    <name>TopupQrScreen</name>
    <message>
        <source>Top up with QPay</source>
        <translation>QPay-ээр цэнэглэх</translation>
    </message>
    <message>
        <source>Top-up amount</source>
        <translation>Цэнэглэх дүн</translation>
    </message>
    <message>
        <source>Top-up successful</source>
        <translation>Цэнэглэлт амжилттай</translation>
    </message>
    <message>
        <source>New balance: </source>
        <translation>Шинэ үлдэгдэл: </translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Болсон</translation>
    </message>
</context>
<context>
    <name>TopupScreen</name>
    <message>
        <source>Could not create the invoice.</source>
        <translation>Нэхэмжлэл үүсгэхэд алдаа гарлаа.</translation>
    </message>
    <message>
        <source>Top up wallet</source>
        <translation>Хэтэвч цэнэглэх</translation>
    </message>
    <message>
        <source>Current balance</source>
        <translation>Одоогийн үлдэгдэл</translation>
    </message>
    <message>
        <source>Top-up amount</source>
        <translation>Цэнэглэх дүн</translation>
    </message>
    <message>
        <source>Payment is made via QPay and credited to your wallet automatically.</source>
        <translation>Төлбөр QPay-ээр хийгдэж, хэтэвчинд автоматаар орно.</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Үргэлжлүүлэх</translation>
    </message>
</context>
<context>
    <name>TransactionRow</name>
    <message>
        <source> · Balance: </source>
        <translation> · Үлдэгдэл: </translation>
    </message>
</context>
<context>
    <name>WalletPageFrame</name>
    <message>
        <source>Back</source>
        <translation>Буцах</translation>
    </message>
</context>
<context>
    <name>WalletScreen</name>
    <message>
        <source>My wallet</source>
        <translation>Миний хэтэвч</translation>
    </message>
    <message>
        <source>Available balance</source>
        <translation>Боломжит үлдэгдэл</translation>
    </message>
    <message>
        <source>Failed to load</source>
        <translation>Ачаалж чадсангүй</translation>
    </message>
    <message>
        <source>Top up</source>
        <translation>Цэнэглэх</translation>
    </message>
    <message>
        <source>Transaction history</source>
        <translation>Гүйлгээний түүх</translation>
    </message>
    <message>
        <source>Could not load transactions.</source>
        <translation>Гүйлгээ ачаалж чадсангүй.</translation>
    </message>
    <message>
        <source>No transactions yet.</source>
        <translation>Одоогоор гүйлгээ алга.</translation>
    </message>
</context>
</TS>
