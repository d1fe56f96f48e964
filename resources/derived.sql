-- What the program builds over its tables: indexes, the per-level counts with their
-- triggers, and the views. Run on a new database after schema.sql, and by the step that
-- brings a database of an earlier version forward (after dropping what it had of these).
-- Statements are separated by lines holding only "--;".

create unique index ux_dj_item on dj_item (lt_file);
--;
create unique index ux_psnteam on psnteam (ct_file, ct_index);
--;
-- The teams of a project in the winning-status list's order (unique, as (ct_file, ct_index) is).
create unique index ux_psnteam_sort on psnteam (ct_file, ct_sort, ct_index);
--;
create unique index ux_psnperson on psnperson (pn_file, pn_num);
--;
-- A team's participants in number order.
create index ix_psnperson_teamnum on psnperson (pn_file, pn_team, pn_num);
--;
create unique index ux_jianpin on jianpin (jx_file, jx_index);
--;
create index ix_jianpin_level on jianpin (jx_file, jx_level);
--;
create index ix_jianpin_md on jianpin (jx_file, jx_md);
--;
create unique index ux_win_rut on win_rut (jw_file, jw_num);
--;
create index ix_win_rut_level on win_rut (jw_file, jw_lvidx);
--;
-- The winners of a project in the redemption-status list's order.
create index ix_win_rut_batchnum on win_rut (jw_file, jw_idxtime, jw_idxsort, jw_num);
--;
create unique index ux_dj_rut on dj_rut (dr_file, dr_index);
--;
-- A number is redeemed at most once per project, even with two programs on one database.
create unique index ux_dj_rut_num on dj_rut (dr_file, dr_num);
--;
create index ix_dj_rut_verify on dj_rut (dr_file, dr_verify);
--;
create unique index ux_sys_user on sys_user (ur_no);
--;
-- win_qry: one row per winner, with the participant of the same number in the same
-- project (left join: a winner missing from the name list still shows, without photo).
create view win_qry as
select w.jw_file, w.jw_num, w.jw_level, p.pn_verify, w.jw_idxtime, w.jw_idxsort, w.jw_createdate,
       w.jw_invalid, w.jw_lvidx, p.pn_photoname, p.pn_photopath
from win_rut w
left join psnperson p on p.pn_file = w.jw_file and p.pn_num = w.jw_num;
--;
-- win_jn: one row per winner with its prize level (left join on the level key), so a
-- winner whose level was removed is still found with empty prize columns.
create view win_jn as
select w.jw_file, w.jw_num, w.jw_level, w.jw_invalid, j.jx_caption, j.jx_qty, j.jx_remark
from win_rut w
left join jianpin j on j.jx_file = w.jw_file and j.jx_index = w.jw_lvidx;
--;
-- Per-level counts behind state_jx, kept by the triggers below so that the counts of a
-- project read two indexed rows per level instead of walking every winner and redemption.
-- One row per project and level key (jw_lvidx) that a winner ever had: sc_win counts the
-- winners of the level whose jw_invalid is not 'Y', sc_dj the redemptions whose number is
-- a winner of the level.
create table state_cnt (
    sc_file  text collate nocase not null,
    sc_lvidx text collate nocase not null,
    sc_win   integer not null default 0,
    sc_dj    integer not null default 0
);
--;
create unique index ux_state_cnt on state_cnt (sc_file, sc_lvidx);
--;
create trigger tr_win_rut_ins after insert on win_rut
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
create trigger tr_win_rut_del after delete on win_rut
when old.jw_lvidx is not null
begin
    update state_cnt
    set sc_win = sc_win - (case when ifnull(old.jw_invalid, '') <> 'Y' then 1 else 0 end),
        sc_dj = sc_dj - (select count(*) from dj_rut d where d.dr_file = old.jw_file and d.dr_num = old.jw_num)
    where sc_file = old.jw_file and sc_lvidx = old.jw_lvidx;
end;
--;
create trigger tr_win_rut_upd after update of jw_file, jw_num, jw_lvidx, jw_invalid on win_rut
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
create trigger tr_dj_rut_ins after insert on dj_rut
begin
    update state_cnt set sc_dj = sc_dj + 1
    where sc_file = new.dr_file
      and sc_lvidx = (select w.jw_lvidx from win_rut w where w.jw_file = new.dr_file and w.jw_num = new.dr_num);
end;
--;
create trigger tr_dj_rut_del after delete on dj_rut
begin
    update state_cnt set sc_dj = sc_dj - 1
    where sc_file = old.dr_file
      and sc_lvidx = (select w.jw_lvidx from win_rut w where w.jw_file = old.dr_file and w.jw_num = old.dr_num);
end;
--;
create trigger tr_dj_rut_upd after update of dr_file, dr_num on dj_rut
begin
    update state_cnt set sc_dj = sc_dj - 1
    where sc_file = old.dr_file
      and sc_lvidx = (select w.jw_lvidx from win_rut w where w.jw_file = old.dr_file and w.jw_num = old.dr_num);
    update state_cnt set sc_dj = sc_dj + 1
    where sc_file = new.dr_file
      and sc_lvidx = (select w.jw_lvidx from win_rut w where w.jw_file = new.dr_file and w.jw_num = new.dr_num);
end;
--;
insert into state_cnt (sc_file, sc_lvidx, sc_win, sc_dj)
select w.jw_file, w.jw_lvidx,
       sum(case when ifnull(w.jw_invalid, '') <> 'Y' then 1 else 0 end),
       sum((select count(*) from dj_rut d where d.dr_file = w.jw_file and d.dr_num = w.jw_num))
from win_rut w
where w.jw_lvidx is not null
group by w.jw_file, w.jw_lvidx;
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
create view state_dj as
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
create view state_zj as
select p.pn_file, t.ct_team, p.pn_num, p.pn_verify, p.pn_tel, p.pn_remark,
       case when exists (select 1 from win_rut w where w.jw_file = p.pn_file and w.jw_num = p.pn_num)
            then 'Y' end as state,
       t.ct_sort
from psnperson p
left join psnteam t on t.ct_file = p.pn_file and t.ct_index = p.pn_team;

