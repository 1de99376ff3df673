#!/usr/bin/env python3
"""Adds interface texts to both phrase tables (assets/i18n/en.json, hant.json).

Usage:
  tools/i18n-add.py KEY ENGLISH [TRADITIONAL]
  tools/i18n-add.py --batch FILE.json     # [[key, english, traditional?], ...]
  tools/i18n-add.py --suggest KEY         # print the traditional default only

KEY is the simplified-Chinese literal exactly as the code passes it to
translate() or qsTr() (a real line break where the code writes "\\n").
Without TRADITIONAL, the traditional text is derived from KEY: Taiwan
vocabulary first, then character by character through traditional-chars.txt.
Check what it printed; pass TRADITIONAL to override. Existing entries are
replaced. The tables stay sorted, one entry per line, so merges stay simple.
"""
import json
import pathlib
import sys

I18N = pathlib.Path(__file__).resolve().parent.parent / "assets" / "i18n"

# Taiwan vocabulary, applied longest match first before the character table.
TAIWAN_PHRASES = {
    "视频通话": "視訊通話", "高清视频": "高畫質影片",
    "连接": "連線", "设置": "設定", "登录": "登入", "视频": "影片", "刷新": "重新整理",
    "加载": "載入", "网络": "網路", "服务器": "伺服器", "信息": "資訊", "复制": "複製",
    "打开": "開啟", "保存": "儲存", "智能": "智慧", "设备": "裝置", "在线": "線上",
    "支持": "支援", "带宽": "頻寬", "高级": "高階", "发送": "傳送", "权限": "許可權",
    "添加": "新增", "搜索": "搜尋", "查看": "檢視", "联系": "聯絡", "导入": "匯入",
    "注册": "註冊", "标签": "標籤", "天后到期": "天后到期",
}
# Simplified characters whose Taiwan form is not the table's first candidate.
TAIWAN_CHARS = {"签": "簽", "佣": "佣"}
# Taiwan's standard forms of traditional variants (OpenCC's TWVariants).
TAIWAN_VARIANTS = dict(zip("爲牀痹癡皁祕竈糉繮纔羣僞啓喫嫺嬀峯幺擡棱檐污泄脣衆裏覈踊鉢鍼鮎麪齶着睾潙潨蔘蔿",
                           "為床痺痴皂秘灶粽韁才群偽啟吃嫻媯峰么抬稜簷汙洩唇眾裡核踴缽針鯰麵顎著睪溈潀參蒍"))


def char_table() -> dict[str, str]:
    simplified, traditional = (I18N / "traditional-chars.txt").read_text(
        encoding="utf-8").splitlines()[:2]
    return dict(zip(simplified, traditional))


def taiwan_char(char: str, chars: dict[str, str]) -> str:
    if char in TAIWAN_CHARS:
        return TAIWAN_CHARS[char]
    converted = chars.get(char, char)
    return TAIWAN_VARIANTS.get(converted, converted)


def suggest(key: str, chars: dict[str, str]) -> str:
    longest = max(map(len, TAIWAN_PHRASES))
    out, i = [], 0
    while i < len(key):
        for n in range(min(longest, len(key) - i), 1, -1):
            if key[i:i + n] in TAIWAN_PHRASES:
                out.append(TAIWAN_PHRASES[key[i:i + n]])
                i += n
                break
        else:
            out.append(taiwan_char(key[i], chars))
            i += 1
    return "".join(out)


def load(name: str) -> dict[str, str]:
    path = I18N / name
    return json.loads(path.read_text(encoding="utf-8")) if path.exists() else {}


def save(name: str, table: dict[str, str]) -> None:
    text = json.dumps(table, ensure_ascii=False, indent=2, sort_keys=True)
    (I18N / name).write_text(text + "\n", encoding="utf-8")


def main(argv: list[str]) -> None:
    chars = char_table()
    if len(argv) == 2 and argv[0] == "--suggest":
        print(suggest(argv[1], chars))
        return
    if len(argv) == 2 and argv[0] == "--batch":
        rows = json.loads(pathlib.Path(argv[1]).read_text(encoding="utf-8"))
    elif len(argv) in (2, 3) and not argv[0].startswith("--"):
        rows = [argv]
    else:
        raise SystemExit(__doc__)
    en, hant = load("en.json"), load("hant.json")
    for key, english, *rest in rows:
        en[key] = english
        hant[key] = rest[0] if rest else suggest(key, chars)
        print(f"{key!r}\n  en:   {en[key]!r}\n  hant: {hant[key]!r}")
    save("en.json", en)
    save("hant.json", hant)


if __name__ == "__main__":
    main(sys.argv[1:])
