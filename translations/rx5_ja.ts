<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>rx5</name>
    <message>
        <source>%1 is not a valid entry. Please specify a value between 0 and %2.</source>
        <translation>%1 は無効な値です。0 から %2 までの値を指定してください。</translation>
    </message>
    <message>
        <source>D&amp;omain</source>
        <translation>ドメイン(&amp;O)</translation>
    </message>
    <message>
        <source>IP &amp;Address</source>
        <translation>IPアドレス(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;Get Settings</source>
        <translation>設定の取得(&amp;G)</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>キャンセル(&amp;C)</translation>
    </message>
    <message>
        <source>Change &amp;Settings</source>
        <translation>設定の変更(&amp;S)</translation>
    </message>
    <message>
        <source>Setting Item</source>
        <translation>設定項目</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>Se&amp;ttings History</source>
        <translation>設定履歴(&amp;T)</translation>
    </message>
    <message>
        <source>Histor&amp;y</source>
        <translation>履歴(&amp;Y)</translation>
    </message>
    <message>
        <source>&amp;Login ID</source>
        <translation>ログインID(&amp;L)</translation>
    </message>
    <message>
        <source>&amp;Password</source>
        <translation>パスワード(&amp;P)</translation>
    </message>
    <message>
        <source>Port &amp;Number</source>
        <translation>ポート番号(&amp;N)</translation>
    </message>
    <message>
        <source>Show Passwords</source>
        <translation>パスワードを表示</translation>
    </message>
    <message>
        <source>ON</source>
        <translation>オン</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>オフ</translation>
    </message>
    <message>
        <source>Detailed network Settings</source>
        <translation>ネットワーク詳細設定</translation>
    </message>
    <message>
        <source>Hexadecimal</source>
        <translation>16進数</translation>
    </message>
    <message>
        <source>Character string</source>
        <translation>文字列</translation>
    </message>
    <message>
        <source>Domain</source>
        <translation>ドメイン</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>IPアドレス</translation>
    </message>
    <message>
        <source>&amp;Send Settings</source>
        <translation>設定の送信(&amp;S)</translation>
    </message>
    <message>
        <source>RX-5 &amp;Restart</source>
        <translation>RX-5 の再起動(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>ヘルプ(&amp;H)</translation>
    </message>
    <message>
        <source>Cl&amp;ose</source>
        <translation>閉じる(&amp;O)</translation>
    </message>
    <message>
        <source>Port Number</source>
        <translation>ポート番号</translation>
    </message>
    <message>
        <source>H&amp;TTP</source>
        <translation>H&amp;TTP</translation>
    </message>
    <message>
        <source>&amp;FTP</source>
        <translation>&amp;FTP</translation>
    </message>
    <message>
        <source>DTP</source>
        <translation>DTP</translation>
    </message>
    <message>
        <source>Recipient</source>
        <translation>接続先</translation>
    </message>
    <message>
        <source>Login ID</source>
        <translation>ログインID</translation>
    </message>
    <message>
        <source>Login Password</source>
        <translation>ログインパスワード</translation>
    </message>
    <message>
        <source>Address, Login ID,Password Settings</source>
        <translation>アドレス・ログインID・パスワードの設定</translation>
    </message>
    <message>
        <source>&amp;IP Address</source>
        <translation>IPアドレス(&amp;I)</translation>
    </message>
    <message>
        <source>Subnet &amp;Mask</source>
        <translation>サブネットマスク(&amp;M)</translation>
    </message>
    <message>
        <source>&amp;Gateway Address</source>
        <translation>デフォルトゲートウェイ(&amp;G)</translation>
    </message>
    <message>
        <source>Login &amp;Password</source>
        <translation>ログインパスワード(&amp;P)</translation>
    </message>
    <message>
        <source>DNS Settings</source>
        <translation>DNS の設定</translation>
    </message>
    <message>
        <source>&amp;DNS Server Address (Primary)</source>
        <translation>DNSサーバーアドレス (プライマリ)(&amp;D)</translation>
    </message>
    <message>
        <source>DNS Server Address (Secondar&amp;y)</source>
        <translation>DNSサーバーアドレス (セカンダリ)(&amp;Y)</translation>
    </message>
    <message>
        <source>Wireless LAN Settings</source>
        <translation>無線LAN の設定</translation>
    </message>
    <message>
        <source>Wireless LAN &amp;ESS-ID</source>
        <translation>無線LAN ESS-ID(&amp;E)</translation>
    </message>
    <message>
        <source>Wireless LAN WEP &amp;Key Type</source>
        <translation>無線LAN WEPキーの種類(&amp;K)</translation>
    </message>
    <message>
        <source>Wireless LAN &amp;WEP Key Code</source>
        <translation>無線LAN WEPキー(&amp;W)</translation>
    </message>
    <message>
        <source>Time Differe&amp;nce</source>
        <translation>時差(&amp;N)</translation>
    </message>
    <message>
        <source>GMT</source>
        <translation>GMT</translation>
    </message>
    <message>
        <source>Mail Settings</source>
        <translation>メールの設定</translation>
    </message>
    <message>
        <source>SMTP Ser&amp;ver Name</source>
        <translation>SMTPサーバー名(&amp;V)</translation>
    </message>
    <message>
        <source>POP Before SMTP</source>
        <translation>POP before SMTP</translation>
    </message>
    <message>
        <source>POP Server N&amp;ame</source>
        <translation>POPサーバー名(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;User ID</source>
        <translation>ユーザーID(&amp;U)</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>パスワード</translation>
    </message>
    <message>
        <source>Port Num&amp;ber</source>
        <translation>ポート番号(&amp;B)</translation>
    </message>
    <message>
        <source>IP Block</source>
        <translation>IPブロック</translation>
    </message>
    <message>
        <source>Login Permission Address &amp;1</source>
        <translation>ログイン許可アドレス 1(&amp;1)</translation>
    </message>
    <message>
        <source>Login Permission Address &amp;2</source>
        <translation>ログイン許可アドレス 2(&amp;2)</translation>
    </message>
    <message>
        <source>Login Permission Address &amp;3</source>
        <translation>ログイン許可アドレス 3(&amp;3)</translation>
    </message>
    <message>
        <source>&amp;Send</source>
        <translation>送信(&amp;S)</translation>
    </message>
    <message>
        <source>Network Settings</source>
        <translation>ネットワーク設定</translation>
    </message>
    <message>
        <source>&amp;MAC Address</source>
        <translation>MACアドレス(&amp;M)</translation>
    </message>
    <message>
        <source>Su&amp;bnet mask</source>
        <translation>サブネットマスク(&amp;B)</translation>
    </message>
    <message>
        <source>Factory Default Setting is vyx-user.</source>
        <translation>工場出荷時の設定は vyx-user です。</translation>
    </message>
    <message>
        <source>Factory Default Setting is qmr-tulvex.</source>
        <translation>工場出荷時の設定は qmr-tulvex です。</translation>
    </message>
    <message>
        <source>&amp;Search</source>
        <translation>検索(&amp;S)</translation>
    </message>
    <message>
        <source>&amp;Change Settings</source>
        <translation>設定の変更(&amp;C)</translation>
    </message>
    <message>
        <source>Searching ...</source>
        <translation>検索しています...</translation>
    </message>
    <message>
        <source>Please wait</source>
        <translation>お待ちください</translation>
    </message>
    <message>
        <source>RX-5 Settings Utility Version Info</source>
        <translation>RX-5 設定ユーティリティのバージョン情報</translation>
    </message>
    <message>
        <source>RX-5 Settings Utility Version 1.00(E)</source>
        <translation>RX-5 設定ユーティリティ バージョン 1.00(E)</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>How to Use RX-5 Settings Utility</source>
        <translation>RX-5 設定ユーティリティの使い方</translation>
    </message>
    <message>
        <source>&amp;Menu</source>
        <translation>メニュー(&amp;M)</translation>
    </message>
    <message>
        <source>Login History</source>
        <translation>ログイン履歴</translation>
    </message>
    <message>
        <source>Clear Login History</source>
        <translation>ログイン履歴の消去</translation>
    </message>
    <message>
        <source>Communication Time Setting</source>
        <translation>通信時間の設定</translation>
    </message>
    <message>
        <source>1 (Fastest)</source>
        <translation>1 (最速)</translation>
    </message>
    <message>
        <source>5 (Slowest)</source>
        <translation>5 (最遅)</translation>
    </message>
    <message>
        <source>Search Network</source>
        <translation>検索するネットワーク</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>終了(&amp;X)</translation>
    </message>
    <message>
        <source>&amp;About RX-5 Settings Utility ....</source>
        <translation>RX-5 設定ユーティリティについて(&amp;A)...</translation>
    </message>
    <message>
        <source>All networks</source>
        <translation>すべてのネットワーク</translation>
    </message>
    <message>
        <source>Network &amp;Initialization</source>
        <translation>ネットワーク初期設定(&amp;I)</translation>
    </message>
    <message>
        <source>&amp;Detailed Network Settings</source>
        <translation>ネットワーク詳細設定(&amp;D)</translation>
    </message>
    <message>
        <source>How to Use RX-5 XML File Update</source>
        <translation>RX-5 XMLファイル更新の使い方</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>開く</translation>
    </message>
    <message>
        <source>XML File(*.xml)</source>
        <translation>XMLファイル(*.xml)</translation>
    </message>
    <message>
        <source>RX-5 XML File Update</source>
        <translation>RX-5 XMLファイル更新</translation>
    </message>
    <message>
        <source>&amp;Address</source>
        <translation>アドレス(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;XML-UPDATE</source>
        <translation>XML更新(&amp;X)</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>閉じる(&amp;C)</translation>
    </message>
    <message>
        <source>%v / %m blocks</source>
        <translation>%v / %m ブロック</translation>
    </message>
    <message>
        <source>Please wait for a while.</source>
        <translation>しばらくお待ちください。</translation>
    </message>
    <message>
        <source>The update is still running. The window can be closed once it has ended, after the device has its settings back.</source>
        <translation>更新中です。更新が終わり、機器の設定が元に戻ってから閉じてください。</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>スタート</translation>
    </message>
    <message>
        <source>&amp;Execute</source>
        <translation>実行(&amp;E)</translation>
    </message>
    <message>
        <source>Network Parameter Error</source>
        <translation>ネットワークパラメーターエラー</translation>
    </message>
    <message>
        <source>Socket Error</source>
        <translation>ソケットエラー</translation>
    </message>
    <message>
        <source>Connection Error</source>
        <translation>接続エラー</translation>
    </message>
    <message>
        <source>Sending Error</source>
        <translation>送信エラー</translation>
    </message>
    <message>
        <source>Communication Time-out</source>
        <translation>通信タイムアウト</translation>
    </message>
    <message>
        <source>Reception Error</source>
        <translation>受信エラー</translation>
    </message>
    <message>
        <source>Response Error</source>
        <translation>応答エラー</translation>
    </message>
    <message>
        <source>Memory Reserve Error</source>
        <translation>メモリー確保エラー</translation>
    </message>
    <message>
        <source>IP Address Error</source>
        <translation>IPアドレスエラー</translation>
    </message>
    <message>
        <source>Subnet Mask Error</source>
        <translation>サブネットマスクエラー</translation>
    </message>
    <message>
        <source>Address Setting Error</source>
        <translation>アドレス設定エラー</translation>
    </message>
    <message>
        <source>Gateway Setting Error</source>
        <translation>デフォルトゲートウェイ設定エラー</translation>
    </message>
    <message>
        <source>DNS server address(Primary) Error</source>
        <translation>DNSサーバーアドレス(プライマリ)エラー</translation>
    </message>
    <message>
        <source>DNS server address(Secondary) Error</source>
        <translation>DNSサーバーアドレス(セカンダリ)エラー</translation>
    </message>
    <message>
        <source>The ESS-ID should contain no more than 32 characters.</source>
        <translation>ESS-ID は 32 文字以内で入力してください。</translation>
    </message>
    <message>
        <source>HTTP Port Number is abnormal</source>
        <translation>HTTPポート番号が正しくありません</translation>
    </message>
    <message>
        <source>FTP Port Number is abnormal</source>
        <translation>FTPポート番号が正しくありません</translation>
    </message>
    <message>
        <source>DTP Port Number is abnormal</source>
        <translation>DTPポート番号が正しくありません</translation>
    </message>
    <message>
        <source>The SMTP server name should contain no more than 63 characters.</source>
        <translation>SMTPサーバー名は 63 文字以内で入力してください。</translation>
    </message>
    <message>
        <source>The POP Server Name should contain no more than 63 characters.</source>
        <translation>POPサーバー名は 63 文字以内で入力してください。</translation>
    </message>
    <message>
        <source>The POP User ID should contain no more than 47 characters.</source>
        <translation>POPユーザーID は 47 文字以内で入力してください。</translation>
    </message>
    <message>
        <source>The POP Password should contain no more than 31 characters.</source>
        <translation>POPパスワードは 31 文字以内で入力してください。</translation>
    </message>
    <message>
        <source>Login Permission address 1 is abnormal.</source>
        <translation>ログイン許可アドレス 1 が正しくありません。</translation>
    </message>
    <message>
        <source>Login Permission address 2 is abnormal.</source>
        <translation>ログイン許可アドレス 2 が正しくありません。</translation>
    </message>
    <message>
        <source>Login Permission address 3 is abnormal.</source>
        <translation>ログイン許可アドレス 3 が正しくありません。</translation>
    </message>
    <message>
        <source>A Login ID is necessary</source>
        <translation>ログインID を入力してください</translation>
    </message>
    <message>
        <source>The Login ID contains too many characters.(up to 15 letters)</source>
        <translation>ログインID が長すぎます。(15 文字まで)</translation>
    </message>
    <message>
        <source>Login ID Error!</source>
        <translation>ログインID エラー</translation>
    </message>
    <message>
        <source>Too many characters in Password.(up to 15 letters)</source>
        <translation>パスワードが長すぎます。(15 文字まで)</translation>
    </message>
    <message>
        <source>Password Error!</source>
        <translation>パスワードエラー</translation>
    </message>
    <message>
        <source>Wireless LAN WEP KEY : The number of characters should be 0,5, or 13.</source>
        <translation>無線LAN WEPキー: 文字数は 0、5、13 のいずれかにしてください。</translation>
    </message>
    <message>
        <source>Wireless LAN WEP KEY :  The number of characters should be 0,10 or 26.</source>
        <translation>無線LAN WEPキー: 文字数は 0、10、26 のいずれかにしてください。</translation>
    </message>
    <message>
        <source>Wireless LAN WEP KEY - Key code error.</source>
        <translation>無線LAN WEPキー: キーが正しくありません。</translation>
    </message>
    <message>
        <source>POP Port Number is abnormal.</source>
        <translation>POPポート番号が正しくありません。</translation>
    </message>
    <message>
        <source>Set Login Permission address.</source>
        <translation>ログイン許可アドレスを設定してください。</translation>
    </message>
    <message>
        <source>Return Value Unknown</source>
        <translation>不明な戻り値</translation>
    </message>
    <message>
        <source>Too many characters in Domain</source>
        <translation>ドメインが長すぎます</translation>
    </message>
    <message>
        <source>Too many characters in IP Address</source>
        <translation>IPアドレスが長すぎます</translation>
    </message>
    <message>
        <source>Too many characters in Login ID</source>
        <translation>ログインID が長すぎます</translation>
    </message>
    <message>
        <source>Too many characters in Password</source>
        <translation>パスワードが長すぎます</translation>
    </message>
    <message>
        <source>Port Number Error</source>
        <translation>ポート番号エラー</translation>
    </message>
    <message>
        <source>Sending Port Number Error</source>
        <translation>送信ポート番号エラー</translation>
    </message>
    <message>
        <source>Communication Memory Error - Re-start this application.</source>
        <translation>通信メモリーエラー: このアプリケーションを再起動してください。</translation>
    </message>
    <message>
        <source>Communication Memory Error Re-start this application.</source>
        <translation>通信メモリーエラー このアプリケーションを再起動してください。</translation>
    </message>
    <message>
        <source>Please Wait</source>
        <translation>お待ちください</translation>
    </message>
    <message>
        <source>The last changes are not finished processing. Please try again after 20 seconds.</source>
        <translation>前回の変更を処理中です。20 秒後にもう一度お試しください。</translation>
    </message>
    <message>
        <source>Network Details : Communication Error</source>
        <translation>ネットワーク詳細: 通信エラー</translation>
    </message>
    <message>
        <source>Network Details : Communication Error (Return Value Unknown)</source>
        <translation>ネットワーク詳細: 通信エラー (不明な戻り値)</translation>
    </message>
    <message>
        <source>Login ID Check Error</source>
        <translation>ログインID 確認エラー</translation>
    </message>
    <message>
        <source>Login ID, Password is Invalid.</source>
        <translation>ログインID またはパスワードが正しくありません。</translation>
    </message>
    <message>
        <source>Data Reception Error(ip_addr_self)</source>
        <translation>データ受信エラー(ip_addr_self)</translation>
    </message>
    <message>
        <source>Failure to Create Reception File</source>
        <translation>受信ファイルを作成できません</translation>
    </message>
    <message>
        <source>Reception Successful</source>
        <translation>受信しました</translation>
    </message>
    <message>
        <source>Setting Value Reception File Error</source>
        <translation>設定値受信ファイルエラー</translation>
    </message>
    <message>
        <source>No History File Found</source>
        <translation>履歴ファイルがありません</translation>
    </message>
    <message>
        <source>The computer you are using now is not included in the IP Block List, is that OK?</source>
        <translation>お使いのコンピューターは IPブロックの許可リストに含まれていません。よろしいですか?</translation>
    </message>
    <message>
        <source>Setting Value Sending File Error</source>
        <translation>設定値送信ファイルエラー</translation>
    </message>
    <message>
        <source>Login ID, Password is Invalid</source>
        <translation>ログインID またはパスワードが正しくありません</translation>
    </message>
    <message>
        <source>Network Settings - Communication Error</source>
        <translation>ネットワーク設定: 通信エラー</translation>
    </message>
    <message>
        <source>Network Setting - Sending Error</source>
        <translation>ネットワーク設定: 送信エラー</translation>
    </message>
    <message>
        <source>Re-Start - Communication Error</source>
        <translation>再起動: 通信エラー</translation>
    </message>
    <message>
        <source>Communication in Progress</source>
        <translation>通信中</translation>
    </message>
    <message>
        <source>Transfer Complete</source>
        <translation>送信しました</translation>
    </message>
    <message>
        <source>Sending Failure</source>
        <translation>送信できませんでした</translation>
    </message>
    <message>
        <source>To activate the settings it is necessary to restart the communication function.
Do you wish to re-start?</source>
        <translation>設定を有効にするには通信機能の再起動が必要です。
再起動しますか?</translation>
    </message>
    <message>
        <source>To activate the settings it is necessary to restart the communication function.</source>
        <translation>設定を有効にするには通信機能の再起動が必要です。</translation>
    </message>
    <message>
        <source>It may take the RX-5 about 1 minute to restart.</source>
        <translation>RX-5 の再起動には 1 分ほどかかることがあります。</translation>
    </message>
    <message>
        <source>The same IP address already exists.</source>
        <translation>同じIPアドレスがすでにあります。</translation>
    </message>
    <message>
        <source>The Login ID contains a character that the device cannot store.</source>
        <translation>ログインID に機器が保存できない文字が含まれています。</translation>
    </message>
    <message>
        <source>The Password contains a character that the device cannot store.</source>
        <translation>パスワードに機器が保存できない文字が含まれています。</translation>
    </message>
    <message>
        <source>Sock Alloc Err!!</source>
        <translation>ソケット確保エラー</translation>
    </message>
    <message>
        <source>Create Err!!</source>
        <translation>ソケット作成エラー</translation>
    </message>
    <message>
        <source>Sock Opt Err!!</source>
        <translation>ソケットオプションエラー</translation>
    </message>
    <message>
        <source>Search Failure(Reception Error)</source>
        <translation>検索できませんでした(受信エラー)</translation>
    </message>
    <message>
        <source>Data Header Error</source>
        <translation>データヘッダーエラー</translation>
    </message>
    <message>
        <source>Settings Completed</source>
        <translation>設定しました</translation>
    </message>
    <message>
        <source>Settings Failure : Please Check ID and Password</source>
        <translation>設定できませんでした: ログインID とパスワードを確認してください</translation>
    </message>
    <message>
        <source>Settings Failure : Communicating</source>
        <translation>設定できませんでした: 通信中です</translation>
    </message>
    <message>
        <source>Settings Result Error</source>
        <translation>設定結果エラー</translation>
    </message>
    <message>
        <source>Settings Failure(Reception Size 0)</source>
        <translation>設定できませんでした(受信サイズ 0)</translation>
    </message>
    <message>
        <source>The device did not answer the setting within 10 seconds.</source>
        <translation>機器が 10 秒以内に設定に応答しませんでした。</translation>
    </message>
    <message>
        <source>Subnet Mask</source>
        <translation>サブネットマスク</translation>
    </message>
    <message>
        <source>MAC Address</source>
        <translation>MACアドレス</translation>
    </message>
    <message>
        <source>Please select a Device.</source>
        <translation>機器を選択してください。</translation>
    </message>
    <message>
        <source>The RX5Uty is already open.</source>
        <translation>RX5Uty はすでに起動しています。</translation>
    </message>
    <message>
        <source>This will erase the Login History. OK?</source>
        <translation>ログイン履歴を消去します。よろしいですか?</translation>
    </message>
    <message>
        <source>Do you wish to erase the Network Settings History?</source>
        <translation>ネットワーク設定の履歴を消去しますか?</translation>
    </message>
    <message>
        <source>XML File Update</source>
        <translation>XMLファイル更新</translation>
    </message>
    <message>
        <source>Internal Processing Error</source>
        <translation>内部処理エラー</translation>
    </message>
    <message>
        <source>Argument Error</source>
        <translation>引数エラー</translation>
    </message>
    <message>
        <source>Send File Error</source>
        <translation>送信ファイルエラー</translation>
    </message>
    <message>
        <source>Server side File Error</source>
        <translation>サーバー側ファイルエラー</translation>
    </message>
    <message>
        <source>Character Convert Error</source>
        <translation>文字変換エラー</translation>
    </message>
    <message>
        <source>The Address contains a character that cannot be sent.</source>
        <translation>アドレスに送信できない文字が含まれています。</translation>
    </message>
    <message>
        <source>Too many characters in Address.</source>
        <translation>アドレスが長すぎます。</translation>
    </message>
    <message>
        <source>Too many characters in Login ID.</source>
        <translation>ログインID が長すぎます。</translation>
    </message>
    <message>
        <source>Too many characters in Password.</source>
        <translation>パスワードが長すぎます。</translation>
    </message>
    <message>
        <source>The name of the XML file contains a character that the device cannot store.</source>
        <translation>XMLファイルの名前に機器が保存できない文字が含まれています。</translation>
    </message>
    <message>
        <source>The name of the XML file is too long (at most 253 characters).</source>
        <translation>XMLファイルの名前が長すぎます (253 文字まで)。</translation>
    </message>
    <message>
        <source>The path of the XML file is too long (at most 259 characters).</source>
        <translation>XMLファイルのパスが長すぎます (259 文字まで)。</translation>
    </message>
    <message>
        <source>XML File Format Error.</source>
        <translation>XMLファイル形式エラー</translation>
    </message>
    <message>
        <source>The Address is too long for the FTP transfer (at most 63 characters).</source>
        <translation>アドレスが FTP 転送には長すぎます (63 文字まで)。</translation>
    </message>
    <message>
        <source>An error occurred during the updating process.</source>
        <translation>更新中にエラーが発生しました。</translation>
    </message>
    <message>
        <source>Restarting ....</source>
        <translation>再起動しています...</translation>
    </message>
    <message>
        <source>Update completed.</source>
        <translation>更新しました。</translation>
    </message>
    <message>
        <source>Reboot Time out.</source>
        <translation>再起動がタイムアウトしました。</translation>
    </message>
    <message>
        <source>Processing</source>
        <translation>処理中</translation>
    </message>
    <message>
        <source>Login ID Error!!</source>
        <translation>ログインID エラー</translation>
    </message>
    <message>
        <source>Login Password Error!!</source>
        <translation>ログインパスワードエラー</translation>
    </message>
    <message>
        <source>Script Error!!(getvyxparam)</source>
        <translation>スクリプトエラー(getvyxparam)</translation>
    </message>
    <message>
        <source>Script Error!!(setvyxparam)</source>
        <translation>スクリプトエラー(setvyxparam)</translation>
    </message>
    <message>
        <source>Script Returns Error!!</source>
        <translation>スクリプトがエラーを返しました</translation>
    </message>
    <message>
        <source>Communication Error</source>
        <translation>通信エラー</translation>
    </message>
    <message>
        <source>Update Failure.</source>
        <translation>更新できませんでした。</translation>
    </message>
    <message>
        <source>Restarting</source>
        <translation>再起動中</translation>
    </message>
    <message>
        <source>Device Code Error.</source>
        <translation>機器コードエラー</translation>
    </message>
    <message>
        <source>Processing(6) Error.</source>
        <translation>処理(6)エラー</translation>
    </message>
    <message>
        <source>Processing(7) Error.</source>
        <translation>処理(7)エラー</translation>
    </message>
    <message>
        <source>Restart Command Error.</source>
        <translation>再起動コマンドエラー</translation>
    </message>
    <message>
        <source>Please restart RX-5.</source>
        <translation>RX-5 を再起動してください。</translation>
    </message>
    <message>
        <source>Firm Sending Error</source>
        <translation>ファームウェア送信エラー</translation>
    </message>
    <message>
        <source>File Open Failure.</source>
        <translation>ファイルを開けません。</translation>
    </message>
    <message>
        <source>Install RX-5 Settings Utility</source>
        <translation>RX-5 設定ユーティリティのインストール</translation>
    </message>
    <message>
        <source>Was not able to start installer.

Go to &apos;Install&apos; folder and click [Setup.exe] to start installation.</source>
        <translation>インストーラーを起動できませんでした。

「Install」フォルダーの [Setup.exe] をクリックしてインストールしてください。</translation>
    </message>
    <message>
        <source>Open RX-5 User&apos;s Guide(.pdf)</source>
        <translation>RX-5 ユーザーズガイドを開く(.pdf)</translation>
    </message>
    <message>
        <source>Was not able to open RX-5 User&apos;s Guide.

Go to &apos;Manual&apos; folder and click [RX-5M Manual.pdf].
To view &apos;.pdf&apos; file, Adobe Acrobat or Acrobat Reader needs to be installed on your PC.</source>
        <translation>RX-5 ユーザーズガイドを開けませんでした。

「Manual」フォルダーの [RX-5M Manual.pdf] をクリックしてください。
「.pdf」ファイルを表示するには、Adobe Acrobat または Acrobat Reader をインストールしてください。</translation>
    </message>
    <message>
        <source>View Corvala Web Site</source>
        <translation>Corvala のWebサイトを表示</translation>
    </message>
    <message>
        <source>Was not able to view Corvala HomePage.</source>
        <translation>Corvala のホームページを表示できませんでした。</translation>
    </message>
    <message>
        <source>Send
VYX :62017
RX-5:62102</source>
        <translation>送信
VYX :62017
RX-5:62102</translation>
    </message>
    <message>
        <source>Recv
VYX :62015
RX-5:62100</source>
        <translation>受信
VYX :62015
RX-5:62100</translation>
    </message>
    <message>
        <source>Computer&apos;s IP Address  /</source>
        <translation>コンピューターのIPアドレス  /</translation>
    </message>
    <message>
        <source>Subnet mask</source>
        <translation>サブネットマスク</translation>
    </message>
    <message>
        <source>RX-5 Search &amp;Results</source>
        <translation>RX-5 の検索結果(&amp;R)</translation>
    </message>
    <message>
        <source>RX-5 Settings Utility</source>
        <translation>RX-5 設定ユーティリティ</translation>
    </message>
    <message>
        <source>Gateway Address</source>
        <translation>デフォルトゲートウェイ</translation>
    </message>
    <message>
        <source>DNS Server Address(primary)</source>
        <translation>DNSサーバーアドレス(プライマリ)</translation>
    </message>
    <message>
        <source>DNS Server Address(secondary)</source>
        <translation>DNSサーバーアドレス(セカンダリ)</translation>
    </message>
    <message>
        <source>Wireless LAN ESS-ID</source>
        <translation>無線LAN ESS-ID</translation>
    </message>
    <message>
        <source>Wireless LAN WEP Key Code</source>
        <translation>無線LAN WEPキー</translation>
    </message>
    <message>
        <source>Wireless LAN WEP Key Type(Hexa)</source>
        <translation>無線LAN WEPキーの種類(16進数)</translation>
    </message>
    <message>
        <source>HTTP Port</source>
        <translation>HTTPポート番号</translation>
    </message>
    <message>
        <source>FTP Port</source>
        <translation>FTPポート番号</translation>
    </message>
    <message>
        <source>Dtp Port</source>
        <translation>DTPポート番号</translation>
    </message>
    <message>
        <source>SMTP Server Name</source>
        <translation>SMTPサーバー名</translation>
    </message>
    <message>
        <source>POP Server Name</source>
        <translation>POPサーバー名</translation>
    </message>
    <message>
        <source>POP User ID</source>
        <translation>POPユーザーID</translation>
    </message>
    <message>
        <source>POP Password</source>
        <translation>POPパスワード</translation>
    </message>
    <message>
        <source>POP Port Number</source>
        <translation>POPポート番号</translation>
    </message>
    <message>
        <source>Login Permission Address 1</source>
        <translation>ログイン許可アドレス 1</translation>
    </message>
    <message>
        <source>Login Permission Address 2</source>
        <translation>ログイン許可アドレス 2</translation>
    </message>
    <message>
        <source>Login Permission Address 3</source>
        <translation>ログイン許可アドレス 3</translation>
    </message>
    <message>
        <source>Time Difference</source>
        <translation>時差</translation>
    </message>
    <message>
        <source> Install</source>
        <translation> インストール</translation>
    </message>
    <message>
        <source>ESS-ID</source>
        <translation>ESS-ID</translation>
    </message>
    <message>
        <source>Wireless LAN WEP KEY</source>
        <translation>無線LAN WEPキー</translation>
    </message>
    <message>
        <source>POP Port</source>
        <translation>POPポート番号</translation>
    </message>
    <message>
        <source>The character(s) below cannot be input.
%1
 (%2)</source>
        <translation>次の文字は入力できません。
%1
 (%2)</translation>
    </message>
    <message>
        <source>Space &lt; &gt;</source>
        <translation>スペース &lt; &gt;</translation>
    </message>
    <message>
        <source>The %1 contains a character that the device cannot store.</source>
        <translation>%1 に機器が保存できない文字が含まれています。</translation>
    </message>
    <message>
        <source>The settings are too large to send: the request would be %1 bytes, and at most %2 bytes can be sent to the device.</source>
        <translation>設定が大きすぎるため送信できません。要求は %1 バイトになりますが、機器に送信できるのは %2 バイトまでです。</translation>
    </message>
    <message>
        <source>Find Command Err rtn = %1, pszError = %2</source>
        <translation>検索コマンドエラー rtn = %1, pszError = %2</translation>
    </message>
    <message>
        <source>No network card &quot;%1&quot; is up with an IPv4 address.</source>
        <translation>IPv4 アドレスを持つネットワークアダプター「%1」が有効になっていません。</translation>
    </message>
    <message>
        <source>The network card &quot;%1&quot; cannot be used: %2</source>
        <translation>ネットワークアダプター「%1」は使用できません: %2</translation>
    </message>
</context>
</TS>
