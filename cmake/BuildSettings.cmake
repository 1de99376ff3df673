# Values compiled into the program. A default build points its panel at the
# placeholder address and therefore runs in demo mode.
set(TOVIRA_PLACEHOLDER_PANEL_ADDRESS "https://panel.tovira.example" CACHE STRING
    "Placeholder panel address; a build whose panel address equals it runs in demo mode")
set(TOVIRA_PANEL_ADDRESS "${TOVIRA_PLACEHOLDER_PANEL_ADDRESS}" CACHE STRING "Built-in panel base address")
set(TOVIRA_SECOND_PANEL_ADDRESS "" CACHE STRING "Second built-in panel base address (may be empty)")
set(TOVIRA_SIGNING_KEY_TABLE
    "0x5d,0xa2,0x17,0xc4,0x3b,0x8e,0xf1,0x60,0x29,0xd7,0x4a,0x93,0x0e,0xb5,0x7c,0x36,0xe8,0x51,0x9f,0x2d,0xc0,0x6b,0x14,0xfa,0x87,0x3e,0xd1,0x58,0xa9,0x02,0x7f,0xe4,0x4d,0xb0,0x23,0x96,0x6a,0xcf,0x18,0x85,0xf3,0x3c,0x61,0xae,0x0b,0xd8,0x75,0x42"
    CACHE STRING "48 comma-separated bytes from which the request-signing key is built")
set(TOVIRA_SIGNING_KEY_MULTIPLIER "37" CACHE STRING "Multiplier of the signing-key derivation")
set(TOVIRA_SIGNING_KEY_ADDEND "11" CACHE STRING "Addend of the signing-key derivation")
set(TOVIRA_SIGNING_KEY_MASK "0xff" CACHE STRING "Mask of the signing-key derivation")
set(TOVIRA_DEMO_TOKEN "DEMO" CACHE STRING "Marker token stored by the demo sign-in")
set(TOVIRA_DEMO_EMAIL "demo@tovira.example" CACHE STRING "E-mail address of the demo account")
set(TOVIRA_DEMO_PASSWORD "rusk" CACHE STRING "Password of the demo account")
set(TOVIRA_SPEEDTEST_BASE "https://speed.cloudflare.com" CACHE STRING "Base address of the speed-test service")
set(TOVIRA_SPEEDTEST_SITE "https://www.speedtest.net" CACHE STRING "Speed-test website the speed-test page links to")
set(TOVIRA_SUPPORT_GROUP_URL "https://t.me/+ToviraSupport" CACHE STRING
    "Web invitation link of the support group (opened in the browser, never requested)")
set(TOVIRA_SUPPORT_INVITE_CODE "ToviraSupport" CACHE STRING
    "Invite code of the support group, for the chat app's own link")
set(TOVIRA_TRACE_ENDPOINT_1 "https://1.1.1.1/cdn-cgi/trace" CACHE STRING "First IP-trace endpoint")
set(TOVIRA_TRACE_ENDPOINT_2 "https://www.cloudflare.com/cdn-cgi/trace" CACHE STRING "Second IP-trace endpoint")

# tovira_add_build_config(<target> [OVERRIDABLE] [KEY VALUE]...)
# Builds one small library holding the build settings. OVERRIDABLE lets the
# environment replace the addresses (TOVIRA_TEST_*); only the test variant uses it.
function(tovira_add_build_config target)
    # PARSE_ARGV keeps empty values, so a KEY "" pair stays a pair.
    cmake_parse_arguments(PARSE_ARGV 1 ARG "OVERRIDABLE" "" "")
    set(PANEL_ADDRESS "${TOVIRA_PANEL_ADDRESS}")
    set(SECOND_PANEL_ADDRESS "${TOVIRA_SECOND_PANEL_ADDRESS}")
    set(SPEEDTEST_BASE "${TOVIRA_SPEEDTEST_BASE}")
    set(TRACE_ENDPOINT_1 "${TOVIRA_TRACE_ENDPOINT_1}")
    set(TRACE_ENDPOINT_2 "${TOVIRA_TRACE_ENDPOINT_2}")
    list(LENGTH ARG_UNPARSED_ARGUMENTS count)
    if(count GREATER 0)
        math(EXPR last "${count} - 1")
        foreach(i RANGE 0 ${last} 2)
            math(EXPR j "${i} + 1")
            list(GET ARG_UNPARSED_ARGUMENTS ${i} key)
            list(GET ARG_UNPARSED_ARGUMENTS ${j} value)
            set(${key} "${value}")
        endforeach()
    endif()
    set(OVERRIDABLE 0)
    if(ARG_OVERRIDABLE)
        set(OVERRIDABLE 1)
    endif()
    set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}/BuildConfig.cpp")
    configure_file("${PROJECT_SOURCE_DIR}/src/app/base/BuildConfig.cpp.in" "${out}" @ONLY)
    # Object files, not an archive: the base layer refers to these settings and an
    # object library links whole wherever it is linked, whatever the link order.
    add_library(${target} OBJECT "${out}")
    tovira_layer_includes(${target} app/base)
    target_link_libraries(${target} PUBLIC Qt6::Core)
endfunction()
