-- The program's tables. Every text column compares without regard to letter case
-- (COLLATE NOCASE), as the Access engine did. Numbers that the old file kept as 16-bit
-- small integers (running numbers, batches, quantities) are plain INTEGER here, so they
-- are not capped at 32767. Statements are separated by lines holding only "--;".
-- They run once, when a new database is made; a database of an earlier version is
-- brought forward by the steps in core/Schema.cpp.

create table dj_item (
    lt_file       text collate nocase not null,
    lt_name       text collate nocase,
    lt_title      text collate nocase,
    lt_mode       text collate nocase,
    lt_sumpsn     integer,
    lt_sumjx      integer,
    lt_sumwin     integer,
    lt_createname text collate nocase,
    lt_createdate datetime,
    lt_currflag   boolean,
    lt_remark     text collate nocase,
    lt_cjport     text collate nocase,
    lt_cjitem     text collate nocase,
    lt_subtitle1  text collate nocase,
    lt_subtitle2  text collate nocase,
    lt_subtitle3  text collate nocase,
    lt_subckb1    boolean,
    lt_subckb2    boolean,
    lt_subckb3    boolean
);
--;
create table psnteam (
    ct_file   text collate nocase not null,
    ct_index  text collate nocase not null,
    ct_sort   text collate nocase,
    ct_team   text collate nocase,
    ct_remark text collate nocase
);
--;
create table psnperson (
    pn_file      text collate nocase not null,
    pn_num       text collate nocase not null,
    pn_verify    text collate nocase,
    pn_team      text collate nocase,
    pn_tel       text collate nocase,
    pn_remark    text collate nocase,
    pn_lock      text collate nocase,
    pn_photoname text collate nocase,
    pn_photopath text collate nocase
);
--;
create table jianpin (
    jx_file      text collate nocase not null,
    jx_index     text collate nocase not null,
    jx_level     text collate nocase,
    jx_md        text collate nocase,
    jx_caption   text collate nocase,
    jx_jiabin    text collate nocase,
    jx_qty       integer,
    jx_per       integer,
    jx_mod       integer,
    jx_count     integer,
    jx_lock      text collate nocase,
    jx_remark    text collate nocase,
    jx_photoname text collate nocase,
    jx_photopath text collate nocase
);
--;
create table win_rut (
    jw_file       text collate nocase not null,
    jw_lvidx      text collate nocase,
    jw_level      text collate nocase,
    jw_num        text collate nocase not null,
    jw_idxtime    integer,
    jw_idxsort    integer,
    jw_remark     text collate nocase,
    jw_createname text collate nocase,
    jw_createdate datetime,
    jw_invalid    text collate nocase
);
--;
create table dj_rut (
    dr_file       text collate nocase not null,
    dr_index      integer not null,
    dr_num        text collate nocase not null,
    dr_verify     text collate nocase,
    dr_level      text collate nocase,
    dr_createname text collate nocase,
    dr_createdate datetime,
    dr_createtime text collate nocase
);
--;
create table sys_user (
    ur_no     text collate nocase not null,
    ur_name   text collate nocase,
    ur_pw     text,
    ur_remark text collate nocase,
    ur_flagdj boolean,
    ur_flagjk boolean,
    ur_stop   boolean
);
--;
-- The shape of the message catalogue; the program never writes it.
create table sys_msg (
    msg_index   text collate nocase,
    msg_destion text
);
