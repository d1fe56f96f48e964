-- The program's database. Every text column compares without regard to letter case
-- (COLLATE NOCASE), as the Access engine did. Numbers that the old file kept as 16-bit
-- small integers (running numbers, batches, quantities) are plain INTEGER here, so they
-- are not capped at 32767. Statements are separated by lines holding only "--;".
-- Every statement is idempotent: it runs on each open and adds what is missing.

create table if not exists dj_item (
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
create unique index if not exists ux_dj_item on dj_item (lt_file);
--;
create table if not exists psnteam (
    ct_file   text collate nocase not null,
    ct_index  text collate nocase not null,
    ct_sort   text collate nocase,
    ct_team   text collate nocase,
    ct_remark text collate nocase
);
--;
create unique index if not exists ux_psnteam on psnteam (ct_file, ct_index);
--;
create index if not exists ix_psnteam_sort on psnteam (ct_file, ct_sort);
--;
create table if not exists psnperson (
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
create unique index if not exists ux_psnperson on psnperson (pn_file, pn_num);
--;
create index if not exists ix_psnperson_team on psnperson (pn_file, pn_team);
--;
create table if not exists jianpin (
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
create unique index if not exists ux_jianpin on jianpin (jx_file, jx_index);
--;
create index if not exists ix_jianpin_level on jianpin (jx_file, jx_level);
--;
create index if not exists ix_jianpin_md on jianpin (jx_file, jx_md);
--;
create table if not exists win_rut (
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
create unique index if not exists ux_win_rut on win_rut (jw_file, jw_num);
--;
create index if not exists ix_win_rut_level on win_rut (jw_file, jw_lvidx);
--;
create index if not exists ix_win_rut_batch on win_rut (jw_file, jw_idxtime, jw_idxsort);
--;
create table if not exists dj_rut (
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
create unique index if not exists ux_dj_rut on dj_rut (dr_file, dr_index);
--;
-- A number is redeemed at most once per project, even with two programs on one database.
create unique index if not exists ux_dj_rut_num on dj_rut (dr_file, dr_num);
--;
create index if not exists ix_dj_rut_verify on dj_rut (dr_file, dr_verify);
--;
create table if not exists sys_user (
    ur_no     text collate nocase not null,
    ur_name   text collate nocase,
    ur_pw     text,
    ur_remark text collate nocase,
    ur_flagdj boolean,
    ur_flagjk boolean,
    ur_stop   boolean
);
--;
create unique index if not exists ux_sys_user on sys_user (ur_no);
--;
-- The shape of the message catalogue; the program never writes it.
create table if not exists sys_msg (
    msg_index   text collate nocase,
    msg_destion text
);
--;
-- win_qry: one row per winner, with the participant of the same number in the same
-- project (left join: a winner missing from the name list still shows, without photo).
create view if not exists win_qry as
select w.jw_file, w.jw_num, w.jw_level, p.pn_verify, w.jw_idxtime, w.jw_idxsort, w.jw_createdate,
       w.jw_invalid, w.jw_lvidx, p.pn_photoname, p.pn_photopath
from win_rut w
left join psnperson p on p.pn_file = w.jw_file and p.pn_num = w.jw_num;
--;
-- win_jn: one row per winner with its prize level (left join on the level key), so a
-- winner whose level was removed is still found with empty prize columns.
create view if not exists win_jn as
select w.jw_file, w.jw_num, w.jw_level, w.jw_invalid, j.jx_caption, j.jx_qty, j.jx_remark
from win_rut w
left join jianpin j on j.jx_file = w.jw_file and j.jx_index = w.jw_lvidx;
--;
-- Per-level counts behind state_jx, kept by the triggers below so that the counts of a
-- project read two indexed rows per level instead of walking every winner and redemption.
-- One row per project and level key (jw_lvidx) that a winner ever had: sc_win counts the
-- winners of the level whose jw_invalid is not 'Y', sc_dj the redemptions whose number is
-- a winner of the level.
create table if not exists state_cnt (
    sc_file  text collate nocase not null,
    sc_lvidx text collate nocase not null,
    sc_win   integer not null default 0,
    sc_dj    integer not null default 0
);
--;
create unique index if not exists ux_state_cnt on state_cnt (sc_file, sc_lvidx);
--;
create trigger if not exists tr_win_rut_ins after insert on win_rut
when new.jw_lvidx is not null
begin
    insert into state_cnt (sc_file, sc_lvidx, sc_win, sc_dj)
    values (new.jw_file, new.jw_lvidx,
            case when ifnull(new.jw_invalid, '') <> 'Y' then 1 else 0 end,
            (select count(*) from dj_rut d where d.dr_file = new.jw_file and d.dr_num = new.jw_num))
    on conflict (sc_file, sc_lvidx) do update
    set sc_win = sc_win + excluded.sc_win, sc_dj = sc_dj + excluded.sc_dj;
end;
--;
create trigger if not exists tr_win_rut_del after delete on win_rut
when old.jw_lvidx is not null
begin
    update state_cnt
    set sc_win = sc_win - (case when ifnull(old.jw_invalid, '') <> 'Y' then 1 else 0 end),
        sc_dj = sc_dj - (select count(*) from dj_rut d where d.dr_file = old.jw_file and d.dr_num = old.jw_num)
    where sc_file = old.jw_file and sc_lvidx = old.jw_lvidx;
end;
--;
create trigger if not exists tr_win_rut_upd after update of jw_file, jw_num, jw_lvidx, jw_invalid on win_rut
begin
    update state_cnt
    set sc_win = sc_win - (case when ifnull(old.jw_invalid, '') <> 'Y' then 1 else 0 end),
        sc_dj = sc_dj - (select count(*) from dj_rut d where d.dr_file = old.jw_file and d.dr_num = old.jw_num)
    where sc_file = old.jw_file and sc_lvidx = old.jw_lvidx;
    insert into state_cnt (sc_file, sc_lvidx, sc_win, sc_dj)
    select new.jw_file, new.jw_lvidx,
           case when ifnull(new.jw_invalid, '') <> 'Y' then 1 else 0 end,
           (select count(*) from dj_rut d where d.dr_file = new.jw_file and d.dr_num = new.jw_num)
    where new.jw_lvidx is not null
    on conflict (sc_file, sc_lvidx) do update
    set sc_win = sc_win + excluded.sc_win, sc_dj = sc_dj + excluded.sc_dj;
end;
--;
create trigger if not exists tr_dj_rut_ins after insert on dj_rut
begin
    update state_cnt set sc_dj = sc_dj + 1
    where sc_file = new.dr_file
      and sc_lvidx = (select w.jw_lvidx from win_rut w where w.jw_file = new.dr_file and w.jw_num = new.dr_num);
end;
--;
create trigger if not exists tr_dj_rut_del after delete on dj_rut
begin
    update state_cnt set sc_dj = sc_dj - 1
    where sc_file = old.dr_file
      and sc_lvidx = (select w.jw_lvidx from win_rut w where w.jw_file = old.dr_file and w.jw_num = old.dr_num);
end;
--;
create trigger if not exists tr_dj_rut_upd after update of dr_file, dr_num on dj_rut
begin
    update state_cnt set sc_dj = sc_dj - 1
    where sc_file = old.dr_file
      and sc_lvidx = (select w.jw_lvidx from win_rut w where w.jw_file = old.dr_file and w.jw_num = old.dr_num);
    update state_cnt set sc_dj = sc_dj + 1
    where sc_file = new.dr_file
      and sc_lvidx = (select w.jw_lvidx from win_rut w where w.jw_file = new.dr_file and w.jw_num = new.dr_num);
end;
--;
-- Counted afresh at each open, so a database written before the triggers existed (or by
-- a program without them) shows the right counts.
delete from state_cnt;
--;
insert into state_cnt (sc_file, sc_lvidx, sc_win, sc_dj)
select w.jw_file, w.jw_lvidx,
       sum(case when ifnull(w.jw_invalid, '') <> 'Y' then 1 else 0 end),
       sum((select count(*) from dj_rut d where d.dr_file = w.jw_file and d.dr_num = w.jw_num))
from win_rut w
where w.jw_lvidx is not null
group by w.jw_file, w.jw_lvidx;
--;
-- state_jx: one row per prize level. cntwin counts the level's valid winners (an invalid
-- winner, jw_invalid = 'Y', cannot claim a prize and is not counted); cntdj counts the
-- redemptions whose number is a winner of the level. Made again at each open, so that an
-- older database gets this form.
drop view if exists state_jx;
--;
create view state_jx as
select j.jx_file, j.jx_level, j.jx_index, j.jx_qty,
       ifnull(c.sc_win, 0) as cntwin,
       ifnull(c.sc_dj, 0) as cntdj
from jianpin j
left join state_cnt c on c.sc_file = j.jx_file and c.sc_lvidx = j.jx_index;
--;
-- state_dj: one row per winner (invalid ones included, their flag shown); state is 'Y'
-- when the project holds a redemption of the number, NULL otherwise. jx_level comes from
-- the winner's prize level for the find panel.
create view if not exists state_dj as
select w.jw_file, w.jw_level, w.jw_num, w.jw_idxtime, w.jw_idxsort, w.jw_createname, w.jw_remark,
       w.jw_invalid,
       case when exists (select 1 from dj_rut d where d.dr_file = w.jw_file and d.dr_num = w.jw_num)
            then 'Y' end as state,
       j.jx_level
from win_rut w
left join jianpin j on j.jx_file = w.jw_file and j.jx_index = w.jw_lvidx;
--;
-- state_zj: one row per participant with the name and sort key of its team; state is 'Y'
-- when the number is among the project's winners (any winner row), NULL otherwise.
create view if not exists state_zj as
select p.pn_file, t.ct_team, p.pn_num, p.pn_verify, p.pn_tel, p.pn_remark,
       case when exists (select 1 from win_rut w where w.jw_file = p.pn_file and w.jw_num = p.pn_num)
            then 'Y' end as state,
       t.ct_sort
from psnperson p
left join psnteam t on t.ct_file = p.pn_file and t.ct_index = p.pn_team;
